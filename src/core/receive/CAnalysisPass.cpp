// SPDX-License-Identifier: GPL-3.0-or-later
#include "receive/CAnalysisPass.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace sorvel {

// Finds sound in a sample ring or file window, detects the symbol in each block and joins the
// symbols into codes. A reset must supply the samples before RunAnalysis; RunBlock then lets
// FindTrigger move m_lAnaPos to the sound and AnalyseBlock examine it. A detected symbol stays
// pending in m_cSymbol until a different result or a quiet stretch ends it, and only then joins
// m_strCode. AddSymbol hands a code to the host once the blank time has passed since the last
// symbol.
CAnalysisPass::CAnalysisPass(AnalysisHost& host, const AnalysisTables& tables)
    : m_detector(host, tables), m_host(host)
{
}

void CAnalysisPass::ResetForReception(const CWaveIO& ring, uint32_t ringLen)
{
    m_pRing = &ring;
    m_bLive = true;
    m_detector.m_nSymbolLevel = 0;
    m_detector.m_nLevelFloor = 0;
    m_lSymbolPos = 0;
    m_lSymbolBefore = 0;
    m_lCodeMark = 0;
    m_lAnaPos = 0;
    m_lWritePos = 0;
    m_cSymbol = 0;
    m_strCode.clear();
    m_lRingLen = ringLen;
}

// Restarts the positions but keeps m_strCode and the ring, so a code begun before the restart can
// continue. A symbol still pending is dropped.
void CAnalysisPass::ResetForNewPass()
{
    m_detector.m_nLevelFloor = 0;
    m_lCodeMark = 0;
    m_detector.m_lSinceSymbol = 0;
    m_lSymbolPos = 0;
    m_lSymbolBefore = 0;
    m_lAnaPos = 0;
    m_lWritePos = 0;
    m_cSymbol = 0;
}

void CAnalysisPass::ResetForFile(const CWaveIO& file, uint32_t count)
{
    m_pRing = &file;
    m_bLive = false;
    m_detector.m_nLevelFloor = 0;
    m_lSymbolPos = 0;
    m_lSymbolBefore = 0;
    m_lCodeMark = 0;
    m_lAnaPos = 0;
    m_lWritePos = 0;
    m_cSymbol = 0;
    // With this off, AddSymbol does not register a code on silence alone; the code waits for the
    // next symbol.
    m_bVoiceArmed = false;
    m_strCode.clear();
    m_lRingLen = count;
}

bool CAnalysisPass::RingUsable() const
{
    // Every read stays below the ring length, and the ring length within the buffer.
    return m_pRing && m_pRing->Samples16() && m_lRingLen <= m_pRing->ByteLength() / 2 &&
           m_lWritePos <= m_lRingLen && m_lAnaPos <= m_lRingLen;
}

uint32_t CAnalysisPass::RingDistance(uint32_t from, uint32_t to) const
{
    const int64_t len = m_lRingLen;
    if (len == 0)
        return 0;
    // The remainder keeps the sign of the difference: from 900 to 100 in a ring of 1000 gives
    // -800, corrected to 200. A full lap reads as 0.
    const int64_t d = (static_cast<int64_t>(to) - static_cast<int64_t>(from)) % len;
    return static_cast<uint32_t>(d < 0 ? d + len : d);
}

int16_t CAnalysisPass::Sample(uint64_t pos) const
{
    return m_samples[pos >= m_lRingLen ? pos - m_lRingLen : pos];
}

void CAnalysisPass::UpdateBlankCounter()
{
    // Once the blank time is reached the counter stays put; otherwise the distance would shrink
    // again when the position laps the ring.
    if (m_detector.m_lSinceSymbol < m_detector.m_lBlankSamples)
        m_detector.m_lSinceSymbol = RingDistance(m_lSymbolPos, m_lAnaPos) + m_lSymbolBefore;
}

bool CAnalysisPass::BlankPassedAt(uint32_t pos) const
{
    const uint32_t blank = m_detector.m_lBlankSamples;
    return m_detector.m_lSinceSymbol >= blank || RingDistance(m_lSymbolPos, pos) + m_lSymbolBefore >= blank;
}

uint32_t CAnalysisPass::SlideWindow()
{
    if (m_bLive || m_lAnaPos <= kWindowHistory)
        return 0;
    // Moves the positions down by the returned count, so the samples must move by the same amount.
    // With the symbol at 5000, the position at 9000 and from at 7000, m_lSymbolBefore gains 2000
    // and the position becomes 2000: the distance is still 4000.
    const uint32_t from = m_lAnaPos - kWindowHistory;
    if (m_lSymbolPos < from) {
        // Beyond the blank time the distance no longer matters; capped, it cannot overflow.
        const uint64_t before = uint64_t{m_lSymbolBefore} + (from - m_lSymbolPos);
        m_lSymbolBefore = static_cast<uint32_t>(std::min<uint64_t>(before, m_detector.m_lBlankSamples));
        m_lSymbolPos = 0;
    } else {
        m_lSymbolPos -= from;
    }
    m_lCodeMark = m_lCodeMark >= from ? m_lCodeMark - from : 0;
    m_lAnaPos -= from;
    m_lWritePos -= from;
    return from;
}

void CAnalysisPass::PassQuietStretch(uint32_t to)
{
    // The one search would jump further than kTriggerJump (no hold after it) and use the same
    // amplitude throughout: a lowered one is kept for exactly the search that follows.
    const bool lowered = NextTriggerLevel(false) < m_nTrigger;
    m_lAnaPos = to;
    // The flush clears m_cSymbol, which NextTriggerLevel reads, so the level had to be determined
    // before it.
    m_strCode = FlushSymbol(std::move(m_strCode));
    m_nTrigHold = lowered ? 1 : 0;
}

void CAnalysisPass::RunAnalysis(bool live)
{
    for (int n = 0; n < kMaxBlocksPerTick; ++n) {
        if (!RunBlock(live))
            break;
    }
}

int16_t CAnalysisPass::NextTriggerLevel(bool live) const
{
    // Predicts the amplitude RunBlock will use without spending the hold. The two must change
    // together.
    const int16_t hold = m_cSymbol != 0 ? (live ? kLiveTrigHold : kFileTrigHold) : m_nTrigHold;
    return hold > 0 ? static_cast<int16_t>(m_nTrigger / 4) : m_nTrigger;
}

bool CAnalysisPass::RunBlock(bool live)
{
    m_bLive = live;
    if (!RingUsable())
        return false;
    const uint32_t old = m_lAnaPos;
    int16_t trig = m_nTrigger;
    // A pending symbol renews the hold before each search, so a fading tone is still followed at a
    // quarter of the trigger amplitude: 100 for a trigger of 400.
    if (m_cSymbol != 0)
        m_nTrigHold = live ? kLiveTrigHold : kFileTrigHold;
    if (m_nTrigHold > 0) {
        --m_nTrigHold;
        trig = static_cast<int16_t>(trig / 4);
    }
    const bool ready = FindTrigger(trig);
    // Quiet ends the pending symbol, so the same key heard afterwards counts as a second press.
    if (m_lAnaPos != old) {
        // A quiet stretch lay before the block (or ends the available sound).
        if (RingDistance(old, m_lAnaPos) > kTriggerJump)
            m_nTrigHold = 0;
        m_strCode = FlushSymbol(std::move(m_strCode));
        if (!ready && live)
            m_strCode = AddSymbol(0, std::move(m_strCode));
    }
    if (!ready)
        return false;
    m_host.BlockAnalysing();
    m_host.UpdateReceiveStatus(false);
    m_strCode = AnalyseBlock(std::move(m_strCode));
    m_host.UpdateReceiveStatus(false);
    return true;
}

bool CAnalysisPass::FindTrigger(int16_t trig)
{
    if (!RingUsable())
        return false;
    m_samples = m_pRing->Samples16();
    const uint64_t len = m_lRingLen;
    const uint64_t start = m_lAnaPos;
    uint64_t write = m_lWritePos;
    if (start > write)
        write += len; // the write position has wrapped

    uint64_t p = start;
    while (p < write && std::abs(Sample(p)) <= trig)
        p += 4;
    uint64_t pos = p;
    bool ready = false;
    if (p < write) {
        // Sound just ahead: if it was already there behind the position, the block stays.
        if (p - start < kTriggerLookBack) {
            // The backward look covers what the forward search left of kTriggerLookBack. The test
            // below keeps the unsigned subtraction from going under zero.
            const uint64_t back = kTriggerLookBack - (p - start);
            if (start > back) {
                for (uint64_t i = start; i > start - back; i -= 2) {
                    if (std::abs(Sample(i)) > trig) {
                        pos = start;
                        break;
                    }
                }
            }
        }
        // With less than a full block recorded, the position still moves to the sound and a later
        // call completes the block.
        ready = write - pos >= kBlockSamples;
    } else {
        // Stay just behind the write position, but never step back over samples already
        // passed: a backward step would count as a skipped stretch and end the symbol.
        pos = write >= start + 2 ? write - 2 : start;
    }
    // A file does not wrap: its position may rest at the end.
    if (m_bLive && pos >= len)
        pos -= len;
    m_lAnaPos = static_cast<uint32_t>(pos);
    return ready;
}

char CAnalysisPass::DetectAt(uint32_t pos, char prev, int16_t& level)
{
    // Overwrites m_mag, so AnalyseBlock must finish with its own spectrum before probing
    // elsewhere.
    const int16_t peak = m_detector.ComputeSpectrum(m_samples, m_lRingLen, pos, m_mag);
    return m_detector.DetectSymbol(m_mag, peak, prev, level);
}

void CAnalysisPass::AdvanceBlock()
{
    m_lAnaPos += kBlockSamples;
    if (m_bLive && m_lAnaPos >= m_lRingLen)
        m_lAnaPos -= m_lRingLen;
}

std::string CAnalysisPass::AnalyseBlock(std::string code)
{
    if (!RingUsable())
        return code;
    m_samples = m_pRing->Samples16();
    const uint32_t pos = m_lAnaPos;
    const uint32_t len = m_lRingLen;
    const int16_t peak = m_detector.ComputeSpectrum(m_samples, len, pos, m_mag);
    if (peak < 0) {
        m_cSymbol = 0; // analysis switched off: the pending symbol is dropped
        AdvanceBlock();
        return code;
    }
    // Must precede the blank tests below and in AddSymbol, which read the counter.
    UpdateBlankCounter();

    int16_t level = 0;
    char ch = m_detector.DetectSymbol(m_mag, peak, m_cSymbol, level);

    if (m_cSymbol != 0 && ch == m_cSymbol) {
        // The same key half a block back too? If not, a gap lies between two presses.
        const uint32_t pos2 = pos >= 256 ? pos - 256 : pos + len - 256;
        int16_t level2 = 0;
        // The flush also clears m_cSymbol, so the second press goes through the onset check below
        // as a new symbol.
        if (DetectAt(pos2, m_cSymbol, level2) != ch)
            code = FlushSymbol(std::move(code));
    }

    // The limit on pos keeps the backward steps from passing zero. Nearer the start, a new symbol
    // is accepted unconfirmed.
    if (m_cSymbol == 0 && ch != 0 && pos > kBlockSamples) {
        // A new symbol: confirm it on blocks 128 (and 256) samples earlier and move onto the
        // strongest of them, so the block starts with the tone.
        int16_t floors[3] = {m_detector.m_nLevelFloor, 0, 0};
        int16_t unused = 0;
        // Cleared before each probe so that the value read back belongs to that probe alone.
        m_detector.m_nLevelFloor = 0;
        const char chA = DetectAt(pos - kRealignStep, 0, unused);
        floors[1] = m_detector.m_nLevelFloor;
        // Within a code one confirming probe is enough; the first symbol after the blank time
        // needs two.
        const bool inCode = m_detector.m_lSinceSymbol < m_detector.m_lBlankSamples;
        bool lookedFurther = false;
        char chB = 0;
        if (!inCode && chA == ch) {
            m_detector.m_nLevelFloor = 0;
            chB = DetectAt(pos - 2 * kRealignStep, 0, unused);
            floors[2] = m_detector.m_nLevelFloor;
            lookedFurther = true;
        }
        if (chA == ch && (inCode || chB == ch)) {
            int k = 0;
            // Floors of 40, 55 and 50 choose k = 1, moving the block back 128 samples. On a tie
            // the later block stays.
            for (int i = 1; i < 3; ++i) {
                if (floors[i] > floors[k])
                    k = i;
            }
            m_lAnaPos = pos - kRealignStep * static_cast<uint32_t>(k);
            m_detector.m_nLevelFloor = floors[k];
        } else {
            ch = 0;
            // AdvanceBlock still adds a whole block of 512, so the next search starts 256 samples
            // after pos, or 128 after two probes, and overlaps this block.
            m_lAnaPos = pos - (lookedFurther ? 3 : 2) * kRealignStep;
        }
        // This matters after a rejected onset; an accepted one is pending, and RunBlock then sets
        // the hold itself.
        m_nTrigHold = kOnsetTrigHold;
    }

    // Comes before the counter is reset, since AddSymbol needs the time since the previous symbol,
    // and after the realignment, since it marks m_lAnaPos.
    code = AddSymbol(ch, std::move(code));
    if (ch != 0) {
        m_lSymbolPos = m_lAnaPos;
        m_lSymbolBefore = 0;
        m_detector.m_lSinceSymbol = 0;
    }
    m_detector.m_nSymbolLevel = m_cSymbol != 0 ? level : int16_t{0};
    // The code passed here does not yet contain the symbol still pending.
    m_host.SelectMatchingEntry(code);
    AdvanceBlock();
    return code;
}

std::string CAnalysisPass::FlushSymbol(std::string code)
{
    if (m_cSymbol != 0) {
        code += m_cSymbol;
        m_cSymbol = 0;
    }
    return code;
}

std::string CAnalysisPass::AddSymbol(char ch, std::string code)
{
    const bool blankPassed = m_detector.m_lSinceSymbol >= m_detector.m_lBlankSamples;
    // With code "12" and '3' pending, another '3' changes nothing, while 0 makes it "123" with
    // nothing pending.
    if (m_cSymbol != 0) {
        if (ch == m_cSymbol)
            return code;
        code += m_cSymbol;
        if (code.size() > kMaxCode)
            code.resize(kMaxCode);
        m_cSymbol = ch;
        return code;
    }
    if (ch != 0) {
        if (blankPassed) {
            // Registered before m_timeCode and m_lCodeMark are overwritten, as both still belong
            // to the finished code.
            m_host.RegisterReceivedCode(code, m_timeCode);
            code.clear();
        }
        m_timeCode = m_host.CalendarTime();
        m_lCodeMark = m_lAnaPos;
    } else if (m_bVoiceArmed && blankPassed) {
        m_host.RegisterReceivedCode(code, m_timeCode);
        code.clear();
    }
    m_cSymbol = ch;
    return code;
}

} // namespace sorvel
