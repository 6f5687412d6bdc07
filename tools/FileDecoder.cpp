#include "tools/FileDecoder.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "receive/CAnalysisPass.h"
#include "shell/Settings.h"
#include "sound/CWaveIO.h"
#include "tools/AnalysisSetup.h"
#include "tools/CodeCollector.h"
#include "tools/input/SampleSource.h"

namespace sorvel::tools {

namespace {

// Live reception grows the ring two samples beyond the write position.
constexpr uint32_t kLiveRingSpare = 2;
constexpr std::size_t kReadPiece = 1 << 16; // samples per read

// All samples of the source, or false with the reason.
bool ReadAll(SampleSource& source, std::vector<int16_t>& samples, uint32_t spare, std::string& error)
{
    // Ring positions are 32-bit: a longer input can only be decoded as a stream.
    const std::size_t most = std::numeric_limits<uint32_t>::max() - spare;
    for (;;) {
        const std::size_t at = samples.size();
        samples.resize(at + kReadPiece);
        const long got = source.Read(samples.data() + at, kReadPiece);
        if (got < 0) {
            error = source.Error();
            return false;
        }
        samples.resize(at + static_cast<std::size_t>(got));
        if (got == 0)
            return true;
        if (samples.size() > most) {
            error = "longer than 108 hours; decode it as a stream ('-')";
            return false;
        }
    }
}

} // namespace

DecodeResult DecodeFile(const std::string& path, const DecodeOptions& options)
{
    DecodeResult result;
    auto fail = [&result](std::string why) {
        result.ok = false;
        result.error = std::move(why);
        return result;
    };
    SourceOptions sourceOptions;
    sourceOptions.rawRate = options.rawRate;
    std::string error;
    const std::unique_ptr<SampleSource> source = OpenSampleSource(path, sourceOptions, error);
    if (!source)
        return fail(error);
    const uint32_t spare = options.live ? kLiveRingSpare : 0;
    std::vector<int16_t> samples;
    try {
        if (!ReadAll(*source, samples, spare, error))
            return fail(error);
    } catch (const std::bad_alloc&) {
        return fail("the samples do not fit in memory");
    }
    const auto count = static_cast<uint32_t>(samples.size());
    if (count + spare < kBlockSamples)
        return result; // not one block: nothing to find

    CWaveIO wave;
    wave.SetFormat(kSampleRate, 1, 16, nullptr);
    if (!wave.Allocate(count + spare))
        return fail("the samples do not fit in memory");
    std::copy(samples.begin(), samples.end(), wave.Samples16());
    std::fill(wave.Samples16() + count, wave.Samples16() + count + spare, int16_t{0});
    std::vector<int16_t>().swap(samples);

    CodeCollector collector(options.minLength,
                            [&result](FoundCode f) { result.codes.push_back(std::move(f)); });
    CAnalysisPass pass(collector);
    collector.SetPosition([&pass] { return uint64_t{pass.m_lAnaPos}; });
    ConfigurePass(pass, options);
    if (options.live)
        pass.ResetForReception(wave, count + spare);
    else
        pass.ResetForFile(wave, count);
    pass.m_lWritePos = count;
    while (count - pass.m_lAnaPos >= kBlockSamples) {
        if (options.live)
            pass.UpdateBlankCounter();
        pass.RunAnalysis(options.live);
    }
    pass.m_strCode = pass.FlushSymbol(std::move(pass.m_strCode));
    collector.RegisterReceivedCode(pass.m_strCode, pass.m_timeCode);
    return result;
}

} // namespace sorvel::tools
