// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test signals made here, independently of the program's synthesiser: keypad pairs at any rate,
// each tone with its own frequency factor and level, tones and pauses of any length, and the
// noise and speech they are mixed with.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel::test {

inline constexpr std::string_view kAllKeys = "123A456B789C*0#D";

struct KeypadTone {
    char key = '5';
    double ms = 100;
    double lowDb = -10;   // dBFS of the low-group sine
    double highDb = -10;  // and of the high-group one
    double lowFactor = 1; // frequency factors: 1.02 is 2 % high
    double highFactor = 1;
    double waver = 0;   // both frequencies swing this far either way (0.02: 2 %), as a sung vowel's
    double waverHz = 0; // pitch does, this many times a second
    double sway = 0;    // both levels swing this far either way (0.5: half their amplitude), as a
    double swayHz = 0;  // voice's loudness does, this many times a second
    double dropMs = 0;  // after this long (0: never) both levels drop by dropDb, the tones going on
    double dropDb = 0;  // without a break in their phase
};

class KeypadSignal {
  public:
    explicit KeypadSignal(uint32_t rate) : m_rate(rate) {}

    uint32_t Rate() const { return m_rate; }
    const std::vector<float>& Samples() const { return m_samples; }
    std::vector<float>& Samples() { return m_samples; }
    std::size_t Frames(double ms) const
    {
        return static_cast<std::size_t>(std::lround(ms * m_rate / 1000.0));
    }

    KeypadSignal& Silence(double ms)
    {
        m_samples.insert(m_samples.end(), Frames(ms), 0.0f);
        return *this;
    }

    KeypadSignal& Tone(const KeypadTone& t)
    {
        static constexpr double kRowHz[4] = {697, 770, 852, 941};
        static constexpr double kColHz[4] = {1209, 1336, 1477, 1633};
        const std::size_t k = kAllKeys.find(t.key);
        const double fl = kRowHz[k / 4] * t.lowFactor, fh = kColHz[k % 4] * t.highFactor;
        const double al = std::pow(10.0, t.lowDb / 20.0), ah = std::pow(10.0, t.highDb / 20.0);
        const std::size_t n = Frames(t.ms);
        for (std::size_t i = 0; i < n; ++i) {
            const double s = static_cast<double>(i) / m_rate;
            // Frequency f (1 + waver sin 2 pi waverHz s): the phase is its integral.
            const double swing =
                t.waver > 0 ? -t.waver / (2 * std::numbers::pi * t.waverHz) *
                                  std::cos(2 * std::numbers::pi * t.waverHz * s)
                            : 0.0;
            const double drop = t.dropMs > 0 && s * 1000.0 >= t.dropMs ? std::pow(10.0, -t.dropDb / 20.0) : 1.0;
            const double level = drop * (1.0 + t.sway * std::sin(2 * std::numbers::pi * t.swayHz * s));
            const double v = level * (al * std::sin(2 * std::numbers::pi * fl * (s + swing) + 0.3) +
                                      ah * std::sin(2 * std::numbers::pi * fh * (s + swing) + 1.1));
            m_samples.push_back(static_cast<float>(v));
            m_toneEnergy += v * v;
        }
        m_toneSamples += n;
        return *this;
    }

    // Each key of keys as a tone like pattern, followed by gapMs of silence.
    KeypadSignal& Keys(std::string_view keys, KeypadTone pattern, double gapMs)
    {
        for (char key : keys) {
            pattern.key = key;
            Tone(pattern).Silence(gapMs);
        }
        return *this;
    }

    // White noise over the whole signal, snrDb below the mean power of the tones while they sound.
    KeypadSignal& AddNoise(double snrDb, uint32_t seed)
    {
        const double power = m_toneEnergy / static_cast<double>(std::max<std::size_t>(1, m_toneSamples));
        std::mt19937 rng(seed);
        std::normal_distribution<double> gauss(0.0, std::sqrt(power / std::pow(10.0, snrDb / 10.0)));
        for (float& v : m_samples)
            v += static_cast<float>(gauss(rng));
        return *this;
    }

    // A steady sine of hz over the whole signal, dbBelow under the mean power of the tones while
    // they sound (0: as strong as the pair, so the pair holds half the energy).
    KeypadSignal& AddHum(double hz, double dbBelow)
    {
        const double power = m_toneEnergy / static_cast<double>(std::max<std::size_t>(1, m_toneSamples));
        const double amp = std::sqrt(2.0 * power / std::pow(10.0, dbBelow / 10.0));
        for (std::size_t i = 0; i < m_samples.size(); ++i)
            m_samples[i] += static_cast<float>(
                amp * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / m_rate + 0.7));
        return *this;
    }

    // A voiced sound over the whole signal: every harmonic of pitchHz up to 3400 Hz, the k-th at
    // 1/k of the first's amplitude, the pitch swinging waver either way waverHz times a second,
    // dbBelow under the mean power of the tones while they sound (-6: four times as strong).
    KeypadSignal& AddVoice(double pitchHz, double dbBelow, double waver, double waverHz)
    {
        const double power = m_toneEnergy / static_cast<double>(std::max<std::size_t>(1, m_toneSamples));
        const int harmonics = static_cast<int>(3400.0 / pitchHz);
        double sumSquares = 0;
        for (int k = 1; k <= harmonics; ++k)
            sumSquares += 1.0 / (k * k);
        const double amp = std::sqrt(2.0 * power / std::pow(10.0, dbBelow / 10.0) / sumSquares);
        for (std::size_t i = 0; i < m_samples.size(); ++i) {
            const double s = static_cast<double>(i) / m_rate;
            const double phase = 2 * std::numbers::pi * pitchHz *
                                 (s - waver / (2 * std::numbers::pi * waverHz) *
                                          std::cos(2 * std::numbers::pi * waverHz * s));
            double v = 0;
            for (int k = 1; k <= harmonics; ++k)
                v += std::sin(k * phase + 0.5 * k) / k;
            m_samples[i] += static_cast<float>(amp * v);
        }
        return *this;
    }

    std::vector<int16_t> Pcm16() const
    {
        std::vector<int16_t> out;
        out.reserve(m_samples.size());
        for (float v : m_samples)
            out.push_back(static_cast<int16_t>(std::lround(std::clamp(v * 32768.0, -32768.0, 32767.0))));
        return out;
    }

  private:
    uint32_t m_rate;
    std::vector<float> m_samples;
    double m_toneEnergy = 0;
    std::size_t m_toneSamples = 0;
};

} // namespace sorvel::test
