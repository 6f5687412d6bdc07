// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "shell/Settings.h"

namespace sorvel {
namespace {

// Checks values derived from the settings: the analysis row chosen by mode, the trigger amplitude
// for a level and a blank time in samples; the fixture first resets the globals that
// ComputeAnalysisTables works on.
class SettingsTablesTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        g_settings = Settings{};
        ComputeAnalysisTables();
    }
};

TEST_F(SettingsTablesTest, ParameterRowFollowsTheAnalysisMode)
{
    // Modes outside 0 to 2, here 7 and -1, get the row of mode 2.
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
        EXPECT_EQ(g_nStep, 2);
        EXPECT_EQ(g_nPoints, 256);
    }
}

TEST(TriggerAmplitude, TruncatesForEveryDialogLevel)
{
    // From level 1 the values fit 32767 / 10^(level / 4), truncated: level 4 gives 3276.7, so
    // 3276.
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
