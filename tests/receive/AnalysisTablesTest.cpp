// SPDX-License-Identifier: GPL-3.0-or-later
// The detector's tables: the window and twiddles as they were always computed (with the
// rounded pi), and the tone bins truncated from the frequencies the program sends.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "receive/AnalysisTables.h"

namespace sorvel {
namespace {

constexpr double kRoundedPi = 3.14159265359;

TEST(AnalysisTables, WindowAndTwiddlesAtTheirLandmarks)
{
    const AnalysisTables t;
    EXPECT_EQ(t.window[0], 0.0);
    EXPECT_NEAR(t.window[128], 1.0, 1e-15);
    EXPECT_NEAR(t.window[64], 0.5, 1e-12);
    EXPECT_NEAR(t.window[255], 0.5 * (1.0 - std::cos(255 * std::numbers::pi / 128)), 1e-12);
    EXPECT_EQ(t.cosTable[0], 1.0);
    EXPECT_EQ(t.sinTable[0], 0.0);
    EXPECT_NEAR(t.cosTable[64], 0.0, 1e-12);
    EXPECT_NEAR(t.sinTable[64], -1.0, 1e-15);
    EXPECT_NEAR(t.sinTable[32], -std::sqrt(0.5), 1e-12);
}

TEST(AnalysisTables, UseTheRoundedPiExactly)
{
    const AnalysisTables t;
    const double s = 0.0078125 * kRoundedPi;
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(t.window[i], 0.5 * (1.0 - std::cos(i * s))) << i;
    int differFromFullPi = 0;
    for (int j = 0; j < 128; ++j) {
        ASSERT_EQ(t.cosTable[j], std::cos(j * s)) << j;
        ASSERT_EQ(t.sinTable[j], std::sin(-(j * s))) << j;
        if (t.sinTable[j] != std::sin(-(j * (std::numbers::pi / 128))))
            ++differFromFullPi;
    }
    // The rounding shows: the full-precision constant would give other bits.
    EXPECT_GT(differFromFullPi, 0);
}

TEST(AnalysisTables, ToneBinsAreTruncated)
{
    const AnalysisTables t;
    EXPECT_EQ(std::vector<int>(t.rowBin, t.rowBin + 4), (std::vector<int>{32, 35, 39, 43}));
    EXPECT_EQ(std::vector<int>(t.colBin, t.colBin + 4), (std::vector<int>{56, 61, 68, 76}));
}

} // namespace
} // namespace sorvel
