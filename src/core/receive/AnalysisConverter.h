// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns the PCM frames of a planned conversion (AnalysisConversion) into analysis samples piece
// by piece, in constant memory: every n-th frame for a rate n x 11025, resampled otherwise.
// For a file (known length) the result is exactly plan.count samples, the same ones
// ReadWaveForAnalysis produces; for a stream (unknown length) it runs as long as frames come.

#include <cstdint>
#include <string>
#include <vector>

#include "receive/AnalysisConversion.h"
#include "receive/Resampler.h"

namespace sorvel {

class AnalysisConverter {
  public:
    // knownLength: plan.frames and plan.count hold for the whole input. False with a reason
    // when the resampler cannot be set up.
    bool Start(const AnalysisConversion& plan, bool knownLength, std::string& reason);

    // Converts frameCount whole frames (plan.frameBytes each) and appends the samples to out.
    void Convert(const uint8_t* frames, uint32_t frameCount, std::vector<int16_t>& out);
    // The end of the input: appends what is still due.
    void Finish(std::vector<int16_t>& out);

    const AnalysisConversion& Plan() const { return m_plan; }

  private:
    AnalysisConversion m_plan;
    bool m_bKnownLength = false;
    uint64_t m_frame = 0; // frames converted so far (modulo the step for a stream)
    Resampler m_resampler;
    std::vector<float> m_mixed;
};

} // namespace sorvel
