// SPDX-License-Identifier: GPL-3.0-or-later
#include "receive/CAnalysisStream.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace sorvel {

namespace {

// A quiet stretch this long ahead of the analysis is passed over without waiting for its end.
constexpr uint32_t kPassAfter = 8192;
// The search step over quiet samples, and the look-back that must not reach a passed stretch.
constexpr uint32_t kSearchStep = 4;
constexpr uint32_t kLookBackClear = kTriggerLookBack + kSearchStep;
// The window slides once less than this is free at its end. What waits ahead of the analysis
// is less than kPassAfter and a block, so a slide always frees far more.
constexpr uint32_t kSlideBelow = CAnalysisStream::kWindowSamples / 4;
static_assert(kWindowHistory + kPassAfter + kBlockSamples + kSlideBelow < CAnalysisStream::kWindowSamples);

} // namespace

CAnalysisStream::CAnalysisStream(const AnalysisTables& tables, const Settings& settings, CodeSink& sink)
    : m_sink(sink), m_pass(*this, tables)
{
    m_pass.m_detector.SetAnalysisMode(settings.Analize_Mode);
    m_pass.m_nTrigger = TriggerAmplitude(settings.Receive_Trig);
    m_pass.m_detector.m_lBlankSamples = BlankSamples(settings.Analize_SpaceTime);
    m_window.SetFormat(kSampleRate, 1, 16, nullptr);
    if (m_window.Allocate(kWindowSamples))
        m_pass.ResetForFile(m_window, kWindowSamples);
}

void CAnalysisStream::Write(const int16_t* samples, std::size_t count)
{
    if (m_bEnded || !Ready())
        return;
    while (count > 0) {
        if (m_pass.m_lRingLen - m_pass.m_lWritePos < kSlideBelow)
            Slide();
        const auto n = static_cast<uint32_t>(std::min<std::size_t>(m_pass.m_lRingLen - m_pass.m_lWritePos, count));
        std::copy_n(samples, n, m_window.Samples16() + m_pass.m_lWritePos);
        m_pass.m_lWritePos += n;
        samples += n;
        count -= n;
        for (;;) {
            while (NextBlockIsSettled())
                m_pass.RunBlock(false);
            if (m_scanned - m_pass.m_lAnaPos < kPassAfter)
                break;
            PassQuietStretch();
        }
    }
    HandOverIfBlankPassed();
}

void CAnalysisStream::End()
{
    if (m_bEnded)
        return;
    m_bEnded = true;
    if (Ready()) {
        // Now that the end is known, the pass runs as it does at the end of the whole input.
        while (m_pass.m_lWritePos > m_pass.m_lAnaPos && m_pass.m_lWritePos - m_pass.m_lAnaPos >= kBlockSamples)
            m_pass.RunAnalysis(false);
    }
    m_pass.m_strCode = m_pass.FlushSymbol(std::move(m_pass.m_strCode));
    HandOver();
}

bool CAnalysisStream::NextBlockIsSettled()
{
    // The search of the next block stops at the first loud sample at its step; once one lies a
    // whole block before the end of what has arrived, more samples cannot change that block.
    const int16_t trig = m_pass.NextTriggerLevel(false);
    if (m_scanFrom != m_pass.m_lAnaPos || trig != m_scanTrigger) {
        m_scanFrom = m_scanned = m_pass.m_lAnaPos;
        m_scanTrigger = trig;
    }
    const int16_t* s = m_window.Samples16();
    const uint32_t write = m_pass.m_lWritePos;
    while (m_scanned < write && std::abs(s[m_scanned]) <= trig)
        m_scanned += kSearchStep;
    return m_scanned < write && write - m_scanned >= kBlockSamples;
}

void CAnalysisStream::PassQuietStretch()
{
    // Ended just before the end of the quiet samples found, far enough on that the search that
    // follows cannot look back there; that search goes on from where this scan stands.
    const uint32_t quiet = m_scanned - m_pass.m_lAnaPos;
    m_pass.PassQuietStretch(m_pass.m_lAnaPos + (quiet - kLookBackClear) / kSearchStep * kSearchStep);
    m_scanFrom = m_pass.m_lAnaPos;
}

void CAnalysisStream::HandOverIfBlankPassed()
{
    // The next block starts at the first loud sample of its search, or where the analysis
    // stands if the search may look back: the blank counter there decides whether the code
    // goes on.
    if (m_pass.m_cSymbol != 0 || m_pass.m_strCode.empty())
        return;
    NextBlockIsSettled();
    const uint32_t next = m_scanned - m_pass.m_lAnaPos >= kLookBackClear ? m_scanned : m_pass.m_lAnaPos;
    if (m_pass.BlankPassedAt(next))
        HandOver();
}

void CAnalysisStream::HandOver()
{
    RegisterReceivedCode(m_pass.m_strCode, m_pass.m_timeCode);
    m_pass.m_strCode.clear();
}

void CAnalysisStream::Slide()
{
    const uint32_t anaPos = m_pass.m_lAnaPos;
    const uint32_t from = m_pass.SlideWindow();
    if (from == 0)
        return;
    int16_t* s = m_window.Samples16();
    std::copy(s + from, s + from + m_pass.m_lWritePos, s);
    m_base += from;
    if (m_scanFrom == anaPos) {
        m_scanFrom -= from;
        m_scanned -= from;
    } else {
        m_scanFrom = m_scanned = m_pass.m_lAnaPos; // a search not yet begun
        m_scanTrigger = m_pass.NextTriggerLevel(false);
    }
}

void CAnalysisStream::RegisterReceivedCode(const std::string& code, int64_t timeCode)
{
    if (!code.empty())
        m_sink.CodeFound(code, static_cast<uint64_t>(timeCode));
}

} // namespace sorvel
