// SPDX-License-Identifier: GPL-3.0-or-later
// The conversion of other rates to 11025 Hz: a clean DTMF band and no aliases in it, the
// timing and length kept, the same samples however the input is handed in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "receive/AnalysisConversion.h"
#include "receive/Resampler.h"

namespace sorvel {
namespace {

constexpr double kTwoPi = 6.283185307179586;

std::vector<float> Sine(double hz, uint32_t rate, double seconds, double amplitude)
{
    std::vector<float> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(amplitude * std::sin(kTwoPi * hz * static_cast<double>(i) / rate));
    return s;
}

// Tones that come and go with noise under them: something every filter tap sees.
std::vector<float> Busy(uint32_t rate, double seconds)
{
    std::vector<float> s(static_cast<std::size_t>(seconds * rate));
    uint32_t seed = 7;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        seed = seed * 1103515245u + 12345u;
        const double noise = static_cast<double>(seed >> 16 & 0x3FF) - 512;
        const double on = std::fmod(t, 0.2) < 0.1 ? 1 : 0;
        s[i] = static_cast<float>(on * 9000 * (std::sin(kTwoPi * 770 * t) + std::sin(kTwoPi * 1477 * t)) +
                                  noise);
    }
    return s;
}

std::vector<int16_t> SinglePass(uint32_t rate, const std::vector<float>& in,
                                std::optional<uint64_t> length = {}, std::size_t piece = SIZE_MAX)
{
    Resampler r;
    std::string reason;
    EXPECT_TRUE(r.Open(rate, length, reason)) << reason;
    std::vector<int16_t> out;
    for (std::size_t at = 0; at < in.size(); at += piece)
        r.Push(in.data() + at, std::min(piece, in.size() - at), out);
    r.Finish(out);
    return out;
}

// Amplitude of the component at hz in the middle half of samples at 11025 Hz.
double Amplitude(const std::vector<int16_t>& s, double hz)
{
    const std::size_t from = s.size() / 4, to = s.size() * 3 / 4;
    double c = 0, q = 0;
    for (std::size_t i = from; i < to; ++i) {
        c += s[i] * std::cos(kTwoPi * hz * static_cast<double>(i) / 11025);
        q += s[i] * std::sin(kTwoPi * hz * static_cast<double>(i) / 11025);
    }
    return 2 * std::hypot(c, q) / static_cast<double>(to - from);
}

TEST(Resampler, KeepsTheDtmfBandAndLeavesNoAliasInIt)
{
    for (uint32_t rate : {8000u, 16000u, 48000u, 96000u}) {
        for (double hz : {697.0, 941.0, 1209.0, 1633.0, 2000.0}) {
            const double a = Amplitude(SinglePass(rate, Sine(hz, rate, 1, 10000)), hz);
            EXPECT_NEAR(20 * std::log10(a / 10000), 0, 0.05) << rate << " Hz, tone " << hz;
        }
    }
    // 10025 Hz at 48000 Hz folds onto 1000 Hz at 11025 Hz unless the filter removes it.
    const std::vector<int16_t> folded = SinglePass(48000, Sine(10025, 48000, 1, 10000));
    EXPECT_LT(Amplitude(folded, 1000), 1.0); // below -80 dB of the tone
}

TEST(Resampler, GivesTheWholeLengthInTime)
{
    // A click at 1.5 s comes out at 1.5 s; the input's length comes out, exactly when given.
    for (uint32_t rate : {8000u, 22049u, 48000u}) {
        std::vector<float> in(3 * rate, 0.0f);
        in[3 * rate / 2] = 30000;
        const uint64_t count = ResampledCount(in.size(), rate);
        ASSERT_NEAR(static_cast<double>(SinglePass(rate, in).size()), static_cast<double>(count), 2) << rate;
        for (uint64_t length : {count, count - 3, count + 3})
            EXPECT_EQ(SinglePass(rate, in, length).size(), length) << rate;
        const std::vector<int16_t> out = SinglePass(rate, in, count);
        const auto peak = std::max_element(out.begin(), out.end()) - out.begin();
        EXPECT_NEAR(static_cast<double>(peak), 1.5 * 11025, 1) << rate;
    }
}

TEST(Resampler, SameSamplesHoweverTheInputIsHandedIn)
{
    for (uint32_t rate : {8000u, 22049u, 48000u}) {
        const std::vector<float> in = Busy(rate, 5);
        const std::vector<int16_t> whole = SinglePass(rate, in);
        EXPECT_EQ(SinglePass(rate, in, {}, 777), whole) << rate;
        EXPECT_EQ(SinglePass(rate, in, {}, 100000), whole) << rate;
    }
}

} // namespace
} // namespace sorvel
