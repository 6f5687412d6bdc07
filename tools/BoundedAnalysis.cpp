#include "BoundedAnalysis.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "AnalysisSetup.h"
#include "shell/Settings.h"

namespace sorvel::tools {

namespace {

// Kept behind the analysis: the trigger search looks back 200 samples, a block's checks 384,
// and the onset check needs the block to lie beyond the first one.
constexpr uint32_t kHistory = 4 * kBlockSamples;
// A quiet stretch this long ahead of the analysis is passed over without waiting for its end.
constexpr uint32_t kPassAfter = 8192;
// The search step over quiet samples, and the look-back that must not reach a passed stretch.
constexpr uint32_t kSearchStep = 4;
constexpr uint32_t kLookBackClear = kTriggerLookBack + kSearchStep;
constexpr uint32_t kPiece = 16384;            // samples taken in at once
constexpr uint32_t kFirstCapacity = 1u << 17; // grown only while a long blank time needs it

} // namespace

BoundedAnalysis::BoundedAnalysis(const DecodeOptions& options, CodeCollector::Sink sink,
                                 bool handOverAfterBlank)
    : m_collector(options.minLength, std::move(sink)), m_pass(m_collector, m_tables),
      m_bHandOverAfterBlank(handOverAfterBlank)
{
    m_collector.SetPosition([this] { return Position(); });
    ConfigurePass(m_pass, options);
}

bool BoundedAnalysis::Grow(uint32_t capacity)
{
    auto bigger = std::make_unique<CWaveIO>();
    bigger->SetFormat(kSampleRate, 1, 16, nullptr);
    if (!bigger->Allocate(capacity))
        return false;
    if (!m_buffer) {
        m_buffer = std::move(bigger);
        m_pass.ResetForFile(*m_buffer, capacity);
        return true;
    }
    std::copy_n(m_buffer->Samples16(), m_pass.m_lWritePos, bigger->Samples16());
    // A new buffer under the same pass: its start clears what must go on unchanged.
    const int16_t floor = m_pass.m_detector.m_nLevelFloor;
    const uint32_t symbolPos = m_pass.m_lSymbolPos, codeMark = m_pass.m_lCodeMark;
    const uint32_t anaPos = m_pass.m_lAnaPos, writePos = m_pass.m_lWritePos;
    const char symbol = m_pass.m_cSymbol;
    std::string code = std::move(m_pass.m_strCode);
    m_buffer = std::move(bigger);
    m_pass.ResetForFile(*m_buffer, capacity);
    m_pass.m_detector.m_nLevelFloor = floor;
    m_pass.m_lSymbolPos = symbolPos;
    m_pass.m_lCodeMark = codeMark;
    m_pass.m_lAnaPos = anaPos;
    m_pass.m_lWritePos = writePos;
    m_pass.m_cSymbol = symbol;
    m_pass.m_strCode = std::move(code);
    return true;
}

void BoundedAnalysis::DropBehind()
{
    CAnalysisPass& p = m_pass;
    if (m_scanFrom != p.m_lAnaPos)
        m_scanFrom = m_scanned = p.m_lAnaPos; // a search of a block already analysed
    uint32_t from = p.m_lAnaPos > kHistory ? p.m_lAnaPos - kHistory : 0;
    const uint32_t blank = p.m_detector.m_lBlankSamples;
    if (p.m_lSymbolPos < from && p.m_detector.m_lSinceSymbol < blank) {
        // The blank counter still measures from the last symbol: keep it unless the blank time
        // has surely passed, which the counter's next reading would show.
        if (p.m_lAnaPos - p.m_lSymbolPos > blank && blank < std::numeric_limits<uint32_t>::max())
            p.m_detector.m_lSinceSymbol = blank + 1;
        else
            from = p.m_lSymbolPos;
    }
    if (from == 0)
        return;
    int16_t* s = m_buffer->Samples16();
    std::copy(s + from, s + p.m_lWritePos, s);
    m_base += from;
    p.m_lAnaPos -= from;
    p.m_lWritePos -= from;
    m_scanned -= from;
    m_scanFrom -= from;
    p.m_lSymbolPos = p.m_lSymbolPos >= from ? p.m_lSymbolPos - from : 0;
    p.m_lCodeMark = p.m_lCodeMark >= from ? p.m_lCodeMark - from : 0;
}

int16_t* BoundedAnalysis::Room(uint32_t& n, std::string& error)
{
    if (!m_buffer && !Grow(kFirstCapacity)) {
        error = "the sample buffer does not fit in memory";
        return nullptr;
    }
    if (m_pass.m_lRingLen - m_pass.m_lWritePos < kPiece)
        DropBehind();
    if (m_pass.m_lRingLen - m_pass.m_lWritePos < kPiece) {
        const uint64_t wanted = 2 * uint64_t{m_pass.m_lRingLen};
        if (wanted > std::numeric_limits<uint32_t>::max() || !Grow(static_cast<uint32_t>(wanted))) {
            error = "the sample buffer does not fit in memory";
            return nullptr;
        }
    }
    n = kPiece;
    return m_buffer->Samples16() + m_pass.m_lWritePos;
}

bool BoundedAnalysis::NextBlockIsSettled()
{
    // The search of the next block stops at the first loud sample at its step; once one lies a
    // whole block before the end of what has arrived, more samples cannot change that block.
    CAnalysisPass& p = m_pass;
    const int16_t trig = p.NextTriggerLevel(false);
    if (m_scanFrom != p.m_lAnaPos || trig != m_scanTrigger) {
        m_scanFrom = m_scanned = p.m_lAnaPos;
        m_scanTrigger = trig;
    }
    const int16_t* s = m_buffer->Samples16();
    const uint32_t write = p.m_lWritePos;
    while (m_scanned < write && std::abs(s[m_scanned]) <= trig)
        m_scanned += kSearchStep;
    return m_scanned < write && write - m_scanned >= kBlockSamples;
}

void BoundedAnalysis::PassQuietStretch()
{
    // The search is ended just before the end of the quiet samples it found, far enough on that
    // it cannot look back there, and resumes as the single search over the whole input would:
    // at the same step, with the same trigger, and with the hold it would have after the jump.
    CAnalysisPass& p = m_pass;
    const uint32_t quiet = m_scanned - p.m_lAnaPos;
    if (quiet < kPassAfter)
        return;
    const uint32_t to = p.m_lAnaPos + (quiet - kLookBackClear) / kSearchStep * kSearchStep;
    const uint32_t write = p.m_lWritePos;
    const int16_t trig = m_scanTrigger;
    p.m_lWritePos = to + 2; // the search stays 2 samples behind the write position
    p.RunBlock(false);
    p.m_lWritePos = write;
    p.m_nTrigHold = trig < p.m_nTrigger ? 1 : 0;
    m_scanFrom = p.m_lAnaPos;
}

void BoundedAnalysis::HandOverIfBlankPassed()
{
    // The next block starts at the first loud sample of the search, or where the analysis stands
    // if it may look back: the blank counter there decides whether the code goes on.
    CAnalysisPass& p = m_pass;
    if (p.m_cSymbol != 0 || p.m_strCode.empty())
        return;
    const uint32_t next = m_scanned - p.m_lAnaPos >= kLookBackClear ? m_scanned : p.m_lAnaPos;
    const uint32_t blank = p.m_detector.m_lBlankSamples;
    if (p.m_detector.m_lSinceSymbol < blank && next - p.m_lSymbolPos < blank)
        return;
    m_collector.RegisterReceivedCode(p.m_strCode, p.m_timeCode);
    p.m_strCode.clear();
}

void BoundedAnalysis::Arrived(uint32_t n)
{
    m_pass.m_lWritePos += n;
    for (;;) {
        while (NextBlockIsSettled())
            m_pass.RunBlock(false);
        if (m_scanned - m_pass.m_lAnaPos < kPassAfter)
            break;
        PassQuietStretch();
    }
    if (m_bHandOverAfterBlank)
        HandOverIfBlankPassed();
}

void BoundedAnalysis::End()
{
    CAnalysisPass& p = m_pass;
    if (m_buffer) {
        while (p.m_lWritePos - p.m_lAnaPos >= kBlockSamples)
            p.RunAnalysis(false);
    }
    p.m_strCode = p.FlushSymbol(std::move(p.m_strCode));
    m_collector.RegisterReceivedCode(p.m_strCode, p.m_timeCode);
    p.m_strCode.clear();
}

} // namespace sorvel::tools
