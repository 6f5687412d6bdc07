// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "send/ToneTable.h"

namespace sorvel {
namespace {

// Verifies the generated tone buffers in four ways: exact first samples, wave format, the sum that
// makes a dual tone, and the measured frequency and level. The suite builds the global tables
// once, and the tests only read them. Single tones 0 to 3 are the rows and 4 to 7 the columns;
// digit k adds row k / 4 and column k % 4.
class ToneTableTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_EQ(BuildToneTable().failures, 0); }

    static std::vector<int> First(const CWaveIO& wave, int n)
    {
        const int16_t* s = wave.Samples16();
        return std::vector<int>(s, s + n);
    }
};

TEST_F(ToneTableTest, FirstSamplesOfSingleAndDualTones)
{
    // Samples are truncated, not rounded: 12000 * sin(2 * pi * 701.5 / 11025) is about 4670.7 and
    // is stored as 4670. The dual tone adds the stored values, so its second sample is 4670 + 7666
    // = 12336.
    EXPECT_EQ(First(g_singleTone[0], 6), (std::vector<int>{0, 4670, 8604, 11181, 11995, 10916}));
    EXPECT_EQ(First(g_singleTone[7], 6), (std::vector<int>{0, 9674, 11447, 3868, -6869, -11996}));
    EXPECT_EQ(First(g_tone[0], 6), (std::vector<int>{0, 12336, 20399, 21664, 16329, 7103}));
    EXPECT_EQ(First(g_tone[15], 6), (std::vector<int>{0, 15772, 21951, 15863, 3288, -6496}));
}

TEST_F(ToneTableTest, EveryBufferHasTheToneFormat)
{
    for (const CWaveIO* set : {g_singleTone, g_tone}) {
        const int count = set == g_tone ? kToneCount : 8;
        for (int k = 0; k < count; ++k) {
            const CWaveIO& w = set[k];
            EXPECT_EQ(w.Format().nSamplesPerSec, 11025u);
            EXPECT_EQ(w.Format().nChannels, 1);
            EXPECT_EQ(w.Format().wBitsPerSample, 16);
            EXPECT_EQ(w.FrameCount(), 6000u);
            EXPECT_EQ(w.ByteLength(), 12000u);
            EXPECT_EQ(w.NotifyWindow(), nullptr);
        }
    }
}

TEST_F(ToneTableTest, DualTonesStayInRangeAndPauseIsSilent)
{
    for (int k = 0; k < kDigitCount; ++k) {
        const int16_t* s = g_tone[k].Samples16();
        const int16_t* row = g_singleTone[k / 4].Samples16();
        const int16_t* col = g_singleTone[4 + k % 4].Samples16();
        for (uint32_t n = 0; n < kToneSamples; ++n) {
            // Two sines of amplitude 12000 can reach 24000 at most, which leaves room in 16 bits.
            ASSERT_LE(std::abs(s[n]), 24000) << k << " @" << n;
            ASSERT_EQ(s[n], row[n] + col[n]);
        }
    }
    const int16_t* pause = g_tone[kPauseSymbol].Samples16();
    for (uint32_t n = 0; n < kToneSamples; ++n)
        ASSERT_EQ(pause[n], 0);
}

// An independent check of the synthesis: each single tone is a 12000-amplitude sine of its
// frequency, measured by correlation rather than recomputed the same way.
TEST_F(ToneTableTest, SingleTonesHaveTheirFrequencyAndLevel)
{
    const double freqs[8] = {701.5, 771.5, 857.5, 935.4, 1216.0, 1332.0, 1472.0, 1645.5};
    for (int j = 0; j < 8; ++j) {
        const int16_t* s = g_singleTone[j].Samples16();
        double re = 0, im = 0;
        for (uint32_t n = 0; n < kToneSamples; ++n) {
            const double ph = 2 * M_PI * freqs[j] * n / 11025.0;
            re += s[n] * std::cos(ph);
            im += s[n] * std::sin(ph);
        }
        // A sine of amplitude A sums to about A * N / 2 against its own frequency, hence the
        // factor 2 / N. Taking both sums makes the result independent of phase. A tone off by
        // 11025 / 6000, about 1.84 Hz, would come out near zero.
        const double amplitude = 2 * std::hypot(re, im) / kToneSamples;
        EXPECT_NEAR(amplitude, 12000, 60) << freqs[j];
    }
}

} // namespace
} // namespace sorvel
