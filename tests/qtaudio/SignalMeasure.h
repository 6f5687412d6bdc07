// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Measurements of recorded sound, independent of the program's own detector: level,
// frequency by Goertzel and by zero crossings, and likeness to a reference.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

namespace sorvel::test {

inline double Rms(std::span<const int16_t> s)
{
    double sum = 0;
    for (int16_t v : s)
        sum += static_cast<double>(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// Amplitude of the component at hz; exact for a sine whose frequency falls on a bin.
inline double GoertzelAmplitude(std::span<const int16_t> s, double hz, double rate)
{
    const double w = 2 * M_PI * hz / rate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (int16_t v : s) {
        const double s0 = v + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(s.size());
}

// Frequency from the rising zero crossings, interpolated between samples.
inline double ZeroCrossingHz(std::span<const int16_t> s, double rate)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            const double down = -static_cast<double>(s[i - 1]);
            const double at = static_cast<double>(i - 1) + down / (static_cast<double>(s[i]) - s[i - 1]);
            if (first < 0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings < 2 ? 0 : (crossings - 1) * rate / (last - first);
}

// Normalised correlation of two equally long stretches: 1 when one is a scaled copy of the other.
inline double Likeness(std::span<const int16_t> a, std::span<const int16_t> b)
{
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    return aa == 0 || bb == 0 ? 0 : ab / std::sqrt(aa * bb);
}

} // namespace sorvel::test
