#include "DecodePipeline.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "AnalysisSetup.h"
#include "SampleSource.h"
#include "receive/CAnalysisPass.h"
#include "shell/Settings.h"
#include "sound/CWaveIO.h"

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
bool DecodeWholeLive(SampleSource& source, const DecodeOptions& options, const CodeCollector::Sink& sink,
                     std::string& error)
{
    std::unique_ptr<CWaveIO>& wave = WorkerBuffer();
    uint32_t count = 0;
    if (!ReadAll(source, wave, kLiveRingSpare, count, error))
        return false;
    if (count + kLiveRingSpare < kBlockSamples)
        return true; // not one block: nothing to find

    CodeCollector collector(options.minLength, sink);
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

} // namespace

DecodePipeline::DecodePipeline(const DecodeOptions& options, bool stream, CodeCollector::Sink sink)
    : m_options(options), m_bStream(stream), m_sink(std::move(sink)), m_analysis(options, m_sink, stream)
{
}

bool DecodePipeline::Run(const std::string& path, bool readAhead, std::string& error)
{
    SourceOptions sourceOptions;
    sourceOptions.rawRate = m_options.rawRate;
    sourceOptions.readAhead = readAhead;
    const std::unique_ptr<SampleSource> source = OpenSampleSource(path, sourceOptions, error);
    if (!source)
        return false;
    if (m_options.live && !m_bStream)
        return DecodeWholeLive(*source, m_options, m_sink, error);
    return ReadWhileAnalysing(*source, error);
}

bool DecodePipeline::ReadWhileAnalysing(SampleSource& source, std::string& error)
{
    for (;;) {
        // Samples land straight in the buffer beyond what has arrived, which only this thread
        // moves; a Finish meanwhile reads only what lies before.
        uint32_t room = 0;
        int16_t* at = nullptr;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_bFinished)
                return true;
            at = m_analysis.Room(room, error);
            if (!at) {
                FinishLocked();
                return false;
            }
        }
        const long got = source.Read(at, room);
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_bFinished)
            return true;
        if (got <= 0) {
            if (got < 0)
                error = source.Error();
            FinishLocked();
            return got == 0;
        }
        m_analysis.Arrived(static_cast<uint32_t>(got));
    }
}

void DecodePipeline::Finish()
{
    std::lock_guard<std::mutex> hold(m_lock);
    FinishLocked();
}

void DecodePipeline::FinishLocked()
{
    if (m_bFinished)
        return;
    m_bFinished = true;
    m_analysis.End();
}

DecodeResult DecodeFile(const std::string& path, const DecodeOptions& options, bool readAhead)
{
    DecodeResult result;
    DecodePipeline pipeline(options, false, [&result](FoundCode f) { result.codes.push_back(std::move(f)); });
    if (!pipeline.Run(path, readAhead, result.error)) {
        result.ok = false;
        result.codes.clear();
    }
    return result;
}

} // namespace sorvel::tools
