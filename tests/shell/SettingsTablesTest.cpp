#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "shell/Settings.h"

namespace sorvel {
namespace {

class SettingsTablesTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        g_settings = Settings{};
        ComputeAnalysisTables();
    }
    static constexpr double kRoundedPi = 3.14159265359;
};

TEST_F(SettingsTablesTest, WindowAndTwiddlesAtTheirLandmarks)
{
    EXPECT_EQ(g_nStep, 2);
    EXPECT_EQ(g_nPoints, 256);
    EXPECT_EQ(g_window[0], 0.0);
    EXPECT_NEAR(g_window[128], 1.0, 1e-15);
    EXPECT_NEAR(g_window[64], 0.5, 1e-12);
    EXPECT_NEAR(g_window[255], 0.5 * (1.0 - std::cos(255 * std::numbers::pi / 128)), 1e-12);
    EXPECT_EQ(g_cosTable[0], 1.0);
    EXPECT_EQ(g_sinTable[0], 0.0);
    EXPECT_NEAR(g_cosTable[64], 0.0, 1e-12);
    EXPECT_NEAR(g_sinTable[64], -1.0, 1e-15);
    EXPECT_NEAR(g_sinTable[32], -std::sqrt(0.5), 1e-12);
}

TEST_F(SettingsTablesTest, TablesUseTheRoundedPiExactly)
{
    const double s = 0.0078125 * kRoundedPi;
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(g_window[i], 0.5 * (1.0 - std::cos(i * s))) << i;
    int differFromFullPi = 0;
    for (int j = 0; j < 128; ++j) {
        ASSERT_EQ(g_cosTable[j], std::cos(j * s)) << j;
        ASSERT_EQ(g_sinTable[j], std::sin(-(j * s))) << j;
        if (g_sinTable[j] != std::sin(-(j * (std::numbers::pi / 128))))
            ++differFromFullPi;
    }
    // The rounding shows: the full-precision constant would give other bits.
    EXPECT_GT(differFromFullPi, 0);
}

TEST_F(SettingsTablesTest, ParameterRowFollowsTheAnalysisMode)
{
    const struct {
        int16_t mode;
        AnalysisParamSet row;
    } cases[] = {
        {0, {500, 1600, 4, 12, 5, 3, 5}}, {1, {200, 500, 3, 8, 3, 3, 5}}, {2, {60, 180, 2, 6, 2, 6, 6}},
        {7, {60, 180, 2, 6, 2, 6, 6}},    {-1, {60, 180, 2, 6, 2, 6, 6}},
    };
    for (const auto& c : cases) {
        g_settings.Analize_Mode = c.mode;
        ComputeAnalysisTables();
        EXPECT_EQ(AnalysisParams, c.row) << "mode " << c.mode;
    }
}

TEST(TriggerAmplitude, TruncatesForEveryDialogLevel)
{
    const int16_t expected[] = {0, 18426, 10361, 5826, 3276, 1842, 1036};
    for (int level = 0; level <= 6; ++level)
        EXPECT_EQ(TriggerAmplitude(level), expected[level]) << level;
}

TEST(BlankSamples, SecondsAtTheSampleRate)
{
    EXPECT_EQ(BlankSamples(1), 11025u);
    EXPECT_EQ(BlankSamples(3), 33075u);
    EXPECT_EQ(BlankSamples(60), 661500u);
}

} // namespace
} // namespace sorvel
