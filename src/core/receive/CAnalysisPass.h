// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Walks the analysis position through the sample ring behind the write position, block by
// block, and assembles the detected symbols into code strings: skipping quiet stretches,
// aligning blocks on the onset of a tone, splitting repeated keys, and ending a code after
// the blank time. Live reception and file analysis share it; they differ only in the trigger
// hold after a symbol, the blank judgement on skipped stretches, and whether the position
// wraps at the end of the ring.

#include <cstdint>
#include <string>

#include "receive/AnalysisHost.h"
#include "receive/CDtmfDetector.h"
#include "sound/CWaveIO.h"

namespace sorvel {

constexpr int kMaxBlocksPerTick = 8;
constexpr std::size_t kMaxCode = 512;      // characters added through a change of symbol
constexpr uint32_t kTriggerLookBack = 200; // samples looked at behind a loud one
constexpr uint32_t kRealignStep = 128;     // samples between the overlapping onset blocks
constexpr uint32_t kTriggerJump = 2048;    // a longer skip ends the trigger hold
constexpr int16_t kLiveTrigHold = 6;       // trigger searches at a quarter after a symbol
constexpr int16_t kFileTrigHold = 3;
constexpr int16_t kOnsetTrigHold = 3;
// Kept behind the analysis in a sliding window: the trigger search looks back 200 samples, a
// block's checks 384, and the onset check needs the block to lie beyond the first one.
constexpr uint32_t kWindowHistory = 4 * kBlockSamples;

class CAnalysisPass {
  public:
    // The tables are only read, and must outlive the pass.
    CAnalysisPass(AnalysisHost& host, const AnalysisTables& tables);
    CAnalysisPass(const CAnalysisPass&) = delete;
    CAnalysisPass& operator=(const CAnalysisPass&) = delete;

    // The three starts. The ring must hold at least ringLen 16-bit samples for as long as it
    // is analysed; m_lRingLen may later be changed by the owner within that.
    // Reception: level, floor, symbol position, code mark, positions and pending symbol
    // cleared; the code emptied; ring length = ringLen.
    void ResetForReception(const CWaveIO& ring, uint32_t ringLen);
    // A new recording pass after a halt (the pending symbol has been flushed by the owner).
    void ResetForNewPass();
    // File analysis: as reception, but m_lSinceSymbol and m_nSymbolLevel stay, voice
    // recording is off, and the ring is the count samples of the file.
    void ResetForFile(const CWaveIO& file, uint32_t count);

    // m_lSinceSymbol = distance from m_lSymbolPos to m_lAnaPos, while below the blank time.
    // Every block does this; the live receive tick does it too, so that the blank judgement
    // on a skipped quiet stretch sees the silence.
    void UpdateBlankCounter();

    // One tick's worth: at most kMaxBlocksPerTick blocks between m_lAnaPos and m_lWritePos.
    // Does nothing unless m_lWritePos and m_lAnaPos lie within m_lRingLen and the ring holds it.
    void RunAnalysis(bool live);
    // One block of RunAnalysis: the trigger search and, when a whole block lies ahead, its
    // analysis; false when there was none (the search still moved over the quiet samples).
    bool RunBlock(bool live);
    // The trigger amplitude the next block's search will use (lowered after a symbol).
    int16_t NextTriggerLevel(bool live) const;

    // FindTrigger and AnalyseBlock do nothing on such a ring either.

    // Moves m_lAnaPos over quiet samples (|s| <= trig); true when a whole block lies between
    // m_lAnaPos and m_lWritePos.
    bool FindTrigger(int16_t trig);

    // Analyses the block at m_lAnaPos and advances past it.
    std::string AnalyseBlock(std::string code);

    // The pending symbol, if any, appended (no length cap) and cleared.
    std::string FlushSymbol(std::string code);

    // Code assembly and blank judgement for one block's result (0 = no symbol).
    std::string AddSymbol(char ch, std::string code);

    // File analysis over input that arrives piece by piece, in a window that slides along it
    // (CAnalysisStream). These keep every result what the pass over the whole input gives.

    // Lets go of the samples more than kWindowHistory behind m_lAnaPos: every position moves
    // down by their count, which is returned, and the owner moves its samples down by as many.
    // The blank counter goes on measuring from a symbol that lay among them.
    uint32_t SlideWindow();

    // The trigger search of the next block, ended at `to` before the end of the quiet samples
    // it is passing has arrived: the position moves there, and the search that follows goes on
    // with the same amplitude and leaves the hold the one search would. `to` lies more than
    // kTriggerJump ahead at the search's step, every sample the search looks at before it is
    // quiet, and the first loud one lies kTriggerLookBack or more beyond it.
    void PassQuietStretch(uint32_t to);

    // Whether the blank counter of a block starting at pos would show the blank time passed.
    bool BlankPassedAt(uint32_t pos) const;

    CDtmfDetector m_detector; // also holds the level, floor, blank and monitor state

    uint32_t m_lAnaPos = 0;   // start of the next block
    uint32_t m_lWritePos = 0; // samples recorded (or played) in the current pass
    uint32_t m_lRingLen = 0;
    char m_cSymbol = 0;        // detected, not yet added to the code
    uint32_t m_lSymbolPos = 0; // start of the last block that held a symbol
    uint32_t m_lSymbolBefore = 0; // how far before the window's start it lay, once let go
    int16_t m_nTrigger = 0;    // trigger amplitude (TriggerAmplitude of Receive_Trig)
    int16_t m_nTrigHold = 0;
    std::string m_strCode;
    int64_t m_timeCode = 0;   // onset of the latest symbol after a pause
    uint32_t m_lCodeMark = 0; // ring position of that onset
    bool m_bVoiceArmed = false;

  private:
    bool RingUsable() const;
    uint32_t RingDistance(uint32_t from, uint32_t to) const;
    int16_t Sample(uint64_t pos) const;
    char DetectAt(uint32_t pos, char prev, int16_t& level);
    void AdvanceBlock();

    AnalysisHost& m_host;
    const CWaveIO* m_pRing = nullptr;
    const int16_t* m_samples = nullptr; // the ring's samples, taken afresh by each entry
    bool m_bLive = true;
    int16_t m_mag[kMagnitudeBins] = {};
};

} // namespace sorvel
