#pragma once
// The wave-file analysis run over samples that arrive piece by piece, in a buffer of fixed
// size: the codes come out exactly as if the whole input had been read first. A block is only
// analysed once the samples after it can no longer change its outcome, a long quiet stretch is
// passed over as the whole-input search would pass it, and what lies behind the analysis is
// dropped. For a stream, a code is also handed over as soon as the blank time has passed after
// it, which is where the next one would hand it over.

#include <cstdint>
#include <memory>
#include <string>

#include "CodeCollector.h"
#include "DecodeOptions.h"
#include "receive/CAnalysisPass.h"
#include "sound/CWaveIO.h"

namespace sorvel::tools {

class BoundedAnalysis {
  public:
    BoundedAnalysis(const DecodeOptions& options, CodeCollector::Sink sink, bool handOverAfterBlank);

    // Where up to n (set here) new samples go, then Arrived with their count; null when the
    // buffer cannot be had (error says why).
    int16_t* Room(uint32_t& n, std::string& error);
    void Arrived(uint32_t n);

    // The input ended: the rest analysed, the pending symbol and the last code handed over.
    void End();

    // Input position of the analysis, in samples from the start.
    uint64_t Position() const { return m_base + m_pass.m_lAnaPos; }

  private:
    bool NextBlockIsSettled();
    void PassQuietStretch();
    void HandOverIfBlankPassed();
    void DropBehind();
    bool Grow(uint32_t capacity);

    CodeCollector m_collector;
    AnalysisTables m_tables;
    CAnalysisPass m_pass;
    std::unique_ptr<CWaveIO> m_buffer;
    bool m_bHandOverAfterBlank;
    uint64_t m_base = 0;     // input position of the buffer's first sample
    uint32_t m_scanFrom = 0; // where the next block's trigger search starts
    uint32_t m_scanned = 0;  // it found the samples at its step quiet up to here
    int16_t m_scanTrigger = 0;
};

} // namespace sorvel::tools
