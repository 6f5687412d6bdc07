#include "tools/FileDecoder.h"

#include <algorithm>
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
constexpr uint32_t kReadPiece = 1 << 16; // samples per read

// A worker's sample buffer, kept from file to file and only ever grown: taking fresh memory
// for every file costs more than analysing it once several threads fault pages in at once.
std::unique_ptr<CWaveIO>& WorkerBuffer()
{
    thread_local std::unique_ptr<CWaveIO> buffer;
    return buffer;
}

// A buffer of at least `frames` samples holding the first `keep` samples of the old one.
bool Grow(std::unique_ptr<CWaveIO>& buffer, uint64_t frames, uint32_t keep)
{
    const uint64_t old = buffer ? buffer->FrameCount() : 0;
    if (frames <= old)
        return true;
    const uint64_t size = std::min<uint64_t>(std::max(frames, 2 * old), std::numeric_limits<uint32_t>::max());
    auto bigger = std::make_unique<CWaveIO>();
    bigger->SetFormat(kSampleRate, 1, 16, nullptr);
    if (!bigger->Allocate(static_cast<uint32_t>(size)))
        return false;
    if (keep > 0)
        std::copy(buffer->Samples16(), buffer->Samples16() + keep, bigger->Samples16());
    buffer = std::move(bigger);
    return true;
}

// All samples of the source into the buffer, then `spare` zero samples; their count, or
// false with the reason.
bool ReadAll(SampleSource& source, std::unique_ptr<CWaveIO>& buffer, uint32_t spare, uint32_t& count,
             std::string& error)
{
    // Ring positions are 32-bit: a longer input can only be decoded as a stream.
    constexpr uint64_t kMost = std::numeric_limits<uint32_t>::max();
    count = 0;
    for (;;) {
        const uint64_t need = uint64_t{count} + kReadPiece + spare;
        if (need > kMost) {
            error = "longer than 108 hours; decode it as a stream ('-')";
            return false;
        }
        if (!Grow(buffer, need, count)) {
            error = "the samples do not fit in memory";
            return false;
        }
        const long got = source.Read(buffer->Samples16() + count, kReadPiece);
        if (got < 0) {
            error = source.Error();
            return false;
        }
        if (got == 0) {
            std::fill(buffer->Samples16() + count, buffer->Samples16() + count + spare, int16_t{0});
            return true;
        }
        count += static_cast<uint32_t>(got);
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
    std::unique_ptr<CWaveIO>& wave = WorkerBuffer();
    uint32_t count = 0;
    if (!ReadAll(*source, wave, spare, count, error))
        return fail(error);
    if (count + spare < kBlockSamples)
        return result; // not one block: nothing to find

    CodeCollector collector(options.minLength,
                            [&result](FoundCode f) { result.codes.push_back(std::move(f)); });
    CAnalysisPass pass(collector);
    collector.SetPosition([&pass] { return uint64_t{pass.m_lAnaPos}; });
    ConfigurePass(pass, options);
    if (options.live)
        pass.ResetForReception(*wave, count + spare);
    else
        pass.ResetForFile(*wave, count);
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
