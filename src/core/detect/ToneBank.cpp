#include "detect/ToneBank.h"

#include <cmath>
#include <numbers>

namespace sorvel {

ToneBank::ToneBank(double rate, uint32_t halfLength) : m_half(halfLength)
{
    for (std::size_t k = 0; k < kToneCount; ++k) {
        const double w = 2.0 * std::numbers::pi * kToneHz[k] / rate;
        m_coef[k] = static_cast<float>(2.0 * std::cos(w));
        m_endTurn[k] = std::polar(1.0f, static_cast<float>(-w * (halfLength - 1)));
        m_lastStep[k] = std::polar(1.0f, static_cast<float>(-w * halfLength));
        m_halfStep[k] = m_lastStep[k];
    }
}

void ToneBank::Process(const float* samples, std::size_t count, const HalfSink& sink)
{
    while (count > 0) {
        const std::size_t n = std::min<std::size_t>(count, m_half - m_filled);
        // Locals, so the eight recurrences stay in registers side by side.
        std::array<float, kToneCount> s1 = m_s1, s2 = m_s2;
        const std::array<float, kToneCount> c = m_coef;
        float energy = m_energy;
        for (std::size_t i = 0; i < n; ++i) {
            const float x = samples[i];
            energy += x * x;
            for (std::size_t k = 0; k < kToneCount; ++k) {
                const float s0 = x + c[k] * s1[k] - s2[k];
                s2[k] = s1[k];
                s1[k] = s0;
            }
        }
        m_s1 = s1;
        m_s2 = s2;
        m_energy = energy;
        m_filled += static_cast<uint32_t>(n);
        samples += n;
        count -= n;
        if (m_filled == m_half)
            FinishHalf(sink);
    }
}

void ToneBank::FinishHalf(const HalfSink& sink)
{
    HalfSpectrum half;
    for (std::size_t k = 0; k < kToneCount; ++k)
        half.bin[k] = m_endTurn[k] * m_s1[k] - m_lastStep[k] * m_s2[k];
    half.energy = m_energy;
    half.index = m_index++;
    m_s1 = {};
    m_s2 = {};
    m_energy = 0.0f;
    m_filled = 0;
    sink(half);
}

} // namespace sorvel
