// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "detect/RecentSamples.h"
#include "detect/SineFit.h"

namespace sorvel {
namespace {

struct Sine {
    double hz, amp;
};

struct FitCase {
    std::string name;
    double rate;
    std::size_t count;              // samples fitted
    std::vector<Sine> sines;        // in the signal, each also fitted
    std::vector<double> alsoFitted; // frequencies fitted that the signal does not hold
};

// A tone's double beside a key's other tone (697 Hz doubled lies 58 Hz from 1336 Hz), a voice's
// series of harmonics, and sines fitted where there are none, which must come out at nothing.
const FitCase kFitCases[] = {
    {"DoubleBesideOtherTone", 8000, 255, {{697, 0.3}, {1336, 0.3}, {1394, 0.01}}, {2672}},
    {"SeriesOfAPitch",
     11025,
     420,
     {{862, 0.2}, {1206.8, 0.2}, {172.4, 0.05}, {344.8, 0.05}, {1034.4, 0.05}},
     {517.2, 689.6, 1379.2}},
    {"NothingBesideAPair", 8000, 153, {{941, 0.4}, {1336, 0.4}}, {1882, 2672, 1138.5}},
};

class SineFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(SineFitTest, GivesEachSinesAmplitudeApartFromItsNeighbours)
{
    const FitCase& c = GetParam();
    RecentSamples ring(1024);
    // Written in pieces that wrap the ring, after samples it has to let go of.
    const std::size_t before = 1500;
    std::vector<float> x(before + c.count);
    for (std::size_t n = 0; n < x.size(); ++n) {
        double v = 0;
        for (const Sine& s : c.sines)
            v += s.amp * std::sin(2 * std::numbers::pi * s.hz * static_cast<double>(n) / c.rate + s.hz / 100);
        x[n] = static_cast<float>(v);
    }
    for (std::size_t at = 0; at < x.size(); at += 333)
        ring.Append(x.data() + at, std::min<std::size_t>(333, x.size() - at));
    ASSERT_TRUE(ring.Holds(before, c.count));
    std::vector<double> hz;
    for (const Sine& s : c.sines)
        hz.push_back(s.hz);
    hz.insert(hz.end(), c.alsoFitted.begin(), c.alsoFitted.end());
    std::vector<double> amp(hz.size());
    ASSERT_TRUE(FitSines(ring, before, c.count, c.rate, hz.data(), hz.size(), amp.data()));
    for (std::size_t k = 0; k < hz.size(); ++k) {
        const double want = k < c.sines.size() ? c.sines[k].amp : 0.0;
        EXPECT_NEAR(amp[k], want, 1e-4) << hz[k] << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(Fits, SineFitTest, ::testing::ValuesIn(kFitCases),
                         [](const auto& info) { return info.param.name; });

TEST(RecentSamplesTest, HoldsOnlyTheLastRingsWorth)
{
    RecentSamples ring(100); // rounded up to 128
    std::vector<float> x(300);
    for (std::size_t n = 0; n < x.size(); ++n)
        x[n] = static_cast<float>(n);
    ring.Append(x.data(), 250);
    ring.Append(x.data() + 250, 50);
    EXPECT_EQ(ring.Count(), 300u);
    EXPECT_TRUE(ring.Holds(172, 128));
    EXPECT_FALSE(ring.Holds(171, 10)); // let go of
    EXPECT_FALSE(ring.Holds(290, 11)); // not yet given
    for (uint64_t p = 172; p < 300; ++p)
        EXPECT_EQ(ring.At(p), static_cast<float>(p));
}

TEST(SineFitRefusalTest, SinesTooAlikeOrOutOfRangeAreNotFitted)
{
    RecentSamples ring(256);
    std::vector<float> x(200, 0.25f);
    ring.Append(x.data(), x.size());
    double amp[2];
    const double alike[2] = {1000.0, 1000.0};
    EXPECT_FALSE(FitSines(ring, 0, 200, 8000, alike, 2, amp));
    const double aboveHalf[2] = {1000.0, 4100.0};
    EXPECT_FALSE(FitSines(ring, 0, 200, 8000, aboveHalf, 2, amp));
    const double none[1] = {1000.0};
    EXPECT_FALSE(FitSines(ring, 0, 200, 8000, none, 0, amp));
}

} // namespace
} // namespace sorvel
