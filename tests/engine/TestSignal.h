// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DTMF test signals made here, independently of the program's tone synthesiser: the
// standard keypad frequencies, each tone a sine of its own amplitude.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel::test {

inline uint32_t MsFrames(double ms)
{
    return static_cast<uint32_t>(std::lround(ms * 11.025));
}

class TestSignal {
  public:
    TestSignal& Silence(double ms)
    {
        m_samples.insert(m_samples.end(), MsFrames(ms), 0);
        return *this;
    }

    // One key for ms milliseconds, both tones at amplitude.
    TestSignal& Key(char key, double ms, double amplitude = 10000)
    {
        static constexpr std::string_view kKeys = "123A456B789C*0#D";
        static constexpr double kRowHz[4] = {697, 770, 852, 941};
        static constexpr double kColHz[4] = {1209, 1336, 1477, 1633};
        const std::size_t k = kKeys.find(key);
        const double row = kRowHz[k / 4], col = kColHz[k % 4];
        const uint32_t n = MsFrames(ms);
        constexpr double kTwoPi = 6.283185307179586;
        for (uint32_t i = 0; i < n; ++i) {
            const double t = i / 11025.0;
            const double v = amplitude * (std::sin(kTwoPi * row * t) + std::sin(kTwoPi * col * t));
            m_samples.push_back(static_cast<int16_t>(std::lround(v)));
        }
        return *this;
    }

    // Every key of code as a tone of toneMs followed by gapMs of silence.
    TestSignal& Code(std::string_view code, double toneMs = 100, double gapMs = 100, double amplitude = 10000)
    {
        for (char key : code)
            Key(key, toneMs, amplitude).Silence(gapMs);
        return *this;
    }

    // Quiet noise (below every trigger level but -30dB), the same for the same seed.
    TestSignal& Noise(double ms, int amplitude = 900, uint32_t seed = 12345)
    {
        const uint32_t n = MsFrames(ms);
        for (uint32_t i = 0; i < n; ++i) {
            seed = seed * 1103515245u + 12345u;
            m_samples.push_back(
                static_cast<int16_t>(static_cast<int>((seed >> 16) % (2 * amplitude + 1)) - amplitude));
        }
        return *this;
    }

    TestSignal& Value(int16_t sample, uint32_t count)
    {
        m_samples.insert(m_samples.end(), count, sample);
        return *this;
    }

    const std::vector<int16_t>& Samples() const { return m_samples; }
    uint32_t Frames() const { return static_cast<uint32_t>(m_samples.size()); }

  private:
    std::vector<int16_t> m_samples;
};

} // namespace sorvel::test
