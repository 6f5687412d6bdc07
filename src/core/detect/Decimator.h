// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Low-pass filter and rate reduction in one step: the detector needs nothing above 2 kHz, so any
// input rate is brought down to between 8000 and 16000 Hz before the tone filters run.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sorvel {

class Decimator {
  public:
    static constexpr std::size_t kMaxBlock = 8192; // input samples per Process call

    explicit Decimator(uint32_t inputRate);

    uint32_t Factor() const { return m_factor; }
    double OutputRate() const { return static_cast<double>(m_inputRate) / m_factor; }
    // Input samples by which each output lags the input it stands for (the filter's centre).
    double Delay() const { return m_delay; }
    std::size_t Taps() const { return m_taps.size(); }

    // count at most kMaxBlock; writes at most count / Factor() + 1 samples to out, returns how many.
    std::size_t Process(const float* in, std::size_t count, float* out);

  private:
    uint32_t m_inputRate;
    uint32_t m_factor;
    double m_delay = 0.0;
    std::vector<float> m_taps;   // oldest sample's weight first, padded to whole lanes
    std::vector<float> m_buffer; // the last Taps() - 1 samples, then as many of the block being filtered
    uint32_t m_phase = 0;        // input samples since the last output
};

} // namespace sorvel
