#include "tools/FileDecoder.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "receive/CAnalysisPass.h"
#include "shell/Settings.h"
#include "sound/CWaveIO.h"
#include "tools/AnalysisSetup.h"
#include "tools/BoundedAnalysis.h"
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

// The rules of live reception over the whole input in one ring, as the program's analysis of
// a received recording runs them.
bool DecodeWholeLive(SampleSource& source, const DecodeOptions& options, DecodeResult& result,
                     std::string& error)
{
    std::unique_ptr<CWaveIO>& wave = WorkerBuffer();
    uint32_t count = 0;
    if (!ReadAll(source, wave, kLiveRingSpare, count, error))
        return false;
    if (count + kLiveRingSpare < kBlockSamples)
        return true; // not one block: nothing to find

    CodeCollector collector(options.minLength,
                            [&result](FoundCode f) { result.codes.push_back(std::move(f)); });
    const AnalysisTables tables;
    CAnalysisPass pass(collector, tables);
    collector.SetPosition([&pass] { return uint64_t{pass.m_lAnaPos}; });
    ConfigurePass(pass, options);
    pass.ResetForReception(*wave, count + kLiveRingSpare);
    pass.m_lWritePos = count;
    while (count - pass.m_lAnaPos >= kBlockSamples) {
        pass.UpdateBlankCounter();
        pass.RunAnalysis(true);
    }
    pass.m_strCode = pass.FlushSymbol(std::move(pass.m_strCode));
    collector.RegisterReceivedCode(pass.m_strCode, pass.m_timeCode);
    return true;
}

// The wave-file analysis, run while the input is read, in a buffer of fixed size.
bool DecodeWhileReading(SampleSource& source, const DecodeOptions& options, DecodeResult& result,
                        std::string& error)
{
    BoundedAnalysis analysis(
        options, [&result](FoundCode f) { result.codes.push_back(std::move(f)); }, false);
    for (;;) {
        uint32_t room = 0;
        int16_t* at = analysis.Room(room, error);
        if (!at)
            return false;
        const long got = source.Read(at, room);
        if (got < 0) {
            error = source.Error();
            return false;
        }
        if (got == 0)
            break;
        analysis.Arrived(static_cast<uint32_t>(got));
    }
    analysis.End();
    return true;
}

} // namespace

DecodeResult DecodeFile(const std::string& path, const DecodeOptions& options, bool readAhead)
{
    DecodeResult result;
    SourceOptions sourceOptions;
    sourceOptions.rawRate = options.rawRate;
    sourceOptions.readAhead = readAhead;
    std::string error;
    const std::unique_ptr<SampleSource> source = OpenSampleSource(path, sourceOptions, error);
    const bool ok = source && (options.live ? DecodeWholeLive(*source, options, result, error)
                                            : DecodeWhileReading(*source, options, result, error));
    if (!ok) {
        // A file that cannot be read to its end gives no codes, only the reason.
        result.ok = false;
        result.error = std::move(error);
        result.codes.clear();
    }
    return result;
}

} // namespace sorvel::tools
