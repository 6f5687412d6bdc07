// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DTMF codes at any sample rate, made here independently of the program's synthesiser and of
// its resampler: the standard keypad frequencies computed at the rate itself.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel::test {

struct DtmfAtRate {
    uint32_t rate = 11025;
    double toneMs = 100;
    double gapMs = 100;
    double amplitude = 9000; // of each of the two sines

    uint32_t Frames(double ms) const { return static_cast<uint32_t>(std::lround(ms * rate / 1000.0)); }

    // leadMs of silence, every key of code as a tone and a gap, tailMs of silence.
    std::vector<int16_t> Code(std::string_view code, double leadMs = 300, double tailMs = 300) const
    {
        static constexpr std::string_view kKeys = "123A456B789C*0#D";
        static constexpr double kRowHz[4] = {697, 770, 852, 941};
        static constexpr double kColHz[4] = {1209, 1336, 1477, 1633};
        constexpr double kTwoPi = 6.283185307179586;
        std::vector<int16_t> s(Frames(leadMs), 0);
        for (char key : code) {
            const std::size_t k = kKeys.find(key);
            const uint32_t n = Frames(toneMs);
            for (uint32_t i = 0; i < n; ++i) {
                const double t = static_cast<double>(i) / rate;
                const double v =
                    amplitude * (std::sin(kTwoPi * kRowHz[k / 4] * t) + std::sin(kTwoPi * kColHz[k % 4] * t));
                s.push_back(static_cast<int16_t>(std::lround(v)));
            }
            s.insert(s.end(), Frames(gapMs), 0);
        }
        s.insert(s.end(), Frames(tailMs), 0);
        return s;
    }
};

} // namespace sorvel::test
