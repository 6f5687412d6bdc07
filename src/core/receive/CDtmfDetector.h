// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One block of the sample ring into at most one DTMF character: the spectrum of the block
// (windowed, transformed, reduced to integer bin magnitudes) and the decision whether it
// holds exactly one clean row tone and one clean column tone.

#include <cstdint>

#include "receive/AnalysisTables.h"
#include "receive/CBlockTransform.h"
#include "receive/DetectorConstants.h"
#include "receive/DetectorHost.h"
#include "shell/Settings.h"

namespace sorvel {

class CDtmfDetector {
  public:
    // The tables are only read, and must outlive the detector.
    CDtmfDetector(DetectorHost& host, const AnalysisTables& tables);
    CDtmfDetector(const CDtmfDetector&) = delete;
    CDtmfDetector& operator=(const CDtmfDetector&) = delete;

    // Analize_Mode: chooses the parameter row (as ComputeAnalysisTables does) and the extra
    // rules of "ﾚﾍﾞﾙ1" (mode 0).
    void SetAnalysisMode(int16_t mode);
    int16_t AnalysisMode() const { return m_nMode; }
    const AnalysisParamSet& Params() const { return m_params; }
    const AnalysisTables& Tables() const { return m_tables; }

    // Fills mag[0..kMagnitudeBins) from the block of kBlockSamples samples at start in the
    // ring (start < ringLen, kBlockSamples <= ringLen; the block wraps once at ringLen).
    // Returns the peak bin (kFirstBin..kLastBin, 0 when every magnitude is 0), or -1 with mag
    // untouched while analysis is switched off.
    int16_t ComputeSpectrum(const int16_t* ring, uint32_t ringLen, uint32_t start, int16_t* mag);

    // The character of the block, or 0. prevChar: the symbol still pending (0 if none). On
    // success sets m_nLevelFloor and level (the stronger tone's magnitude).
    char DetectSymbol(const int16_t* mag, int16_t peak, char prevChar, int16_t& level);

    int16_t m_nSymbolLevel = 0;                 // stronger tone of the last block while a symbol is pending
    int16_t m_nLevelFloor = 0;                  // left by the last detection
    uint32_t m_lSinceSymbol = 0;                // samples since the last block with a symbol
    uint32_t m_lBlankSamples = 3 * kSampleRate; // the blank judgement
    uint32_t m_dwClipTick = 0;                  // tick of the last clipped sample
    bool m_bMonitor = false;                    // feed the recording monitor
    bool m_bNoAnalysis = false;                 // "解析禁止": no magnitudes at all

  private:
    DetectorHost& m_host;
    const AnalysisTables& m_tables;
    AnalysisParamSet m_params;
    int16_t m_nMode = 1;
    CBlockTransform m_transform;
    alignas(32) int16_t m_taken[kFftSize]; // every second sample of the block
    alignas(32) double m_x[kFftSize];      // the same for the monitor, then windowed
    alignas(32) double m_bandRe[kBandBins];
    alignas(32) double m_bandIm[kBandBins];
};

} // namespace sorvel
