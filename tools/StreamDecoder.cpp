#include "tools/StreamDecoder.h"

#include <algorithm>

#include "shell/Settings.h"
#include "tools/AnalysisSetup.h"

namespace sorvel::tools {

namespace {

// The ring holds the blank time and this much more: a pause must be measured before the
// ring wraps under it, and the analysis never falls behind by more than a block and a read.
constexpr uint32_t kRingSpareSamples = 60 * kSampleRate;
constexpr uint32_t kReadSamples = 2048; // at most this many samples per read: low latency

} // namespace

StreamDecoder::StreamDecoder(const DecodeOptions& options, CodeCollector::Sink sink)
    : m_collector(options.minLength, std::move(sink)), m_pass(m_collector),
      m_lRingLen(BlankSamples(options.blank) + kRingSpareSamples)
{
    m_collector.SetPosition([this] { return InputPosition(); });
    ConfigurePass(m_pass, options);
    m_ring.SetFormat(kSampleRate, 1, 16, nullptr);
}

uint64_t StreamDecoder::InputPosition() const
{
    // The analysis lies behind the write position by less than the ring.
    const uint32_t behind = (m_pass.m_lWritePos + m_lRingLen - m_pass.m_lAnaPos) % m_lRingLen;
    return m_written - behind;
}

bool StreamDecoder::Run(SampleSource& source, std::string& error)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_ring.Allocate(m_lRingLen)) {
            error = "the stream's ring buffer does not fit in memory";
            return false;
        }
        m_pass.ResetForReception(m_ring, m_lRingLen);
        // A code is handed over as soon as the blank time of silence follows it, as live
        // reception does while voice recording is armed, not only when the next one starts.
        m_pass.m_bVoiceArmed = true;
    }
    for (;;) {
        // Samples land straight in the ring behind the write position, which only this
        // thread moves; the analysis is never more than a block behind, far from them.
        const uint32_t at = m_pass.m_lWritePos;
        const uint32_t room = std::min(kReadSamples, m_lRingLen - at);
        const long got = source.Read(m_ring.Samples16() + at, room);
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_bFinished)
            return true;
        if (got <= 0) {
            if (got < 0)
                error = source.Error();
            FinishLocked();
            return got == 0;
        }
        m_written += static_cast<uint64_t>(got);
        m_pass.m_lWritePos = (at + static_cast<uint32_t>(got)) % m_lRingLen;
        Analyse();
    }
}

void StreamDecoder::Analyse()
{
    // Ticks without a limit of blocks: each call analyses up to a tick's worth, so call
    // again until the analysis has caught up with the samples.
    for (;;) {
        const uint32_t before = m_pass.m_lAnaPos;
        m_pass.UpdateBlankCounter();
        m_pass.RunAnalysis(true);
        if (m_pass.m_lAnaPos == before)
            return;
    }
}

void StreamDecoder::Finish()
{
    std::lock_guard<std::mutex> hold(m_lock);
    FinishLocked();
}

void StreamDecoder::FinishLocked()
{
    if (m_bFinished)
        return;
    m_bFinished = true;
    if (!m_ring.Samples16())
        return;
    m_pass.m_strCode = m_pass.FlushSymbol(std::move(m_pass.m_strCode));
    m_collector.RegisterReceivedCode(m_pass.m_strCode, m_pass.m_timeCode);
    m_pass.m_strCode.clear();
}

} // namespace sorvel::tools
