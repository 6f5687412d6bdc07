// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's analysis on one channel picked out of many: the channel converted as the
// program converts a mono file (every n-th sample of a rate n x 11025, resampled from any
// other rate) and analysed as its wave-file analysis does.

#include <cstdint>
#include <vector>

#include "ChannelDecoder.h"
#include "ProgramAnalysis.h"
#include "receive/Resampler.h"

namespace sorvel::tools {

class ProgramChannelDecoder : public ChannelDecoder {
  public:
    // Each code is handed over as soon as it is finished.
    ProgramChannelDecoder(uint32_t rate, const DecodeOptions& options, unsigned channel, CodeCollector::Sink sink);
    // False with the reason when the conversion cannot be set up.
    bool Start(std::string& error);

    void Feed(const float* samples, std::size_t count) override;
    void Feed(const int16_t* samples, std::size_t count) override;
    void End() override;

  private:
    void Analyse();

    uint32_t m_rate;
    bool m_bResample;
    uint32_t m_step;
    uint64_t m_phase = 0; // of the every-n-th rule
    Resampler m_resampler;
    std::vector<float> m_scaled;
    std::vector<int16_t> m_samples; // converted, not yet analysed
    ProgramAnalysis m_analysis;
};

} // namespace sorvel::tools
