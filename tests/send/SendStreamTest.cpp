// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "send/SendStream.h"
#include "send/ToneTable.h"

namespace sorvel {
namespace {

// Checks how a dialled string becomes samples: milliseconds are turned into frame counts, and the
// built stream is then measured by length and compared sample by sample with the tone buffers. The
// expected layout is 1000 silent frames, a mark and a blank per symbol, then 2205 silent frames.
// The streams are compared with the global g_tone, so the suite fills that table once before its
// first test; the plain MsToFrames test does without it.
class SendStreamTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_EQ(BuildToneTable().failures, 0); }
};

TEST(MsToFrames, TruncatesAndKeepsTheSignRule)
{
    // 50 * 11025 / 1000 is 551.25, and the fraction is dropped; 100 ms gives 1102, not 1103.
    EXPECT_EQ(MsToFrames(50), 551u);
    EXPECT_EQ(MsToFrames(100), 1102u);
    EXPECT_EQ(MsToFrames(200), 2205u);
    EXPECT_EQ(MsToFrames(500), 5512u);
    EXPECT_EQ(MsToFrames(0), 0u);
    EXPECT_EQ(MsToFrames(32767), 361256u);
    // A negative setting becomes a huge unsigned count, which the tone length then limits.
    EXPECT_EQ(MsToFrames(-1), (uint32_t{0} - 11025u) / 1000u);
}

struct FrameCase {
    const char* name;
    std::string code;
    int16_t mark, blank;
    uint32_t frames;
};

class SendStreamFrames : public SendStreamTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(SendStreamFrames, PlaysTheExpectedNumberOfFrames)
{
    const FrameCase& c = GetParam();
    CWaveIO wave;
    ASSERT_TRUE(BuildSendStream(wave, c.code, c.mark, c.blank, nullptr));
    EXPECT_EQ(wave.ByteLength(), 2 * c.frames);
}

// Each sum reads lead-in, mark, blank, tail. A mark of 0 plays the whole 6000-frame tone, and 600
// ms would be 6615 frames, so it is held to 6000. The high bytes sit in a literal of their own
// because "\xa01" would be read as one hex escape.
INSTANTIATE_TEST_SUITE_P(
    Codes, SendStreamFrames,
    ::testing::Values(FrameCase{"one", "1", 50, 50, 1000 + 551 + 551 + 2205},
                      FrameCase{"spacesAndHyphenAddNothing", "1 2-3", 50, 50, 1000 + 3 * 1102 + 2205},
                      FrameCase{"pauseIsMarkPlusBlank", "_", 50, 50, 1000 + 551 + 551 + 2205},
                      FrameCase{"noSymbols", "abc", 50, 50, 1000 + 2205},
                      FrameCase{"onlySpaces", "   ", 50, 50, 1000 + 2205},
                      FrameCase{"zeroMarkTakesWholeTone", "1", 0, 50, 1000 + 6000 + 551 + 2205},
                      FrameCase{"longBlankLimitedToTone", "1", 50, 600, 1000 + 551 + 6000 + 2205},
                      FrameCase{"negativeMarkLimitedToTone", "1", -5, 50, 1000 + 6000 + 551 + 2205},
                      FrameCase{"highBytesSkipped",
                                "\x82\xa0"
                                "1",
                                50, 50, 1000 + 1102 + 2205}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SendStreamTest, StreamIsLeadInToneGapTail)
{
    CWaveIO wave;
    ASSERT_TRUE(BuildSendStream(wave, "1D", 50, 50, nullptr));
    const int16_t* s = wave.Samples16();
    for (uint32_t n = 0; n < 1000; ++n)
        ASSERT_EQ(s[n], 0);
    for (uint32_t n = 0; n < 551; ++n) {
        ASSERT_EQ(s[1000 + n], g_tone[0].Samples16()[n]) << n;
        ASSERT_EQ(s[1000 + 551 + n], 0);
        ASSERT_EQ(s[1000 + 1102 + n], g_tone[15].Samples16()[n]) << n; // starts at phase 0
    }
    // Two symbols of 551 + 551 frames end at 1000 + 2204 = 3204, where the tail begins.
    for (uint32_t n = 1000 + 2 * 1102; n < wave.ByteLength() / 2; ++n)
        ASSERT_EQ(s[n], 0);
}

TEST_F(SendStreamTest, KeyToneIsLeadInDirectTail)
{
    CWaveIO wave;
    EXPECT_EQ(BuildKeyToneStream(wave, 5, 200, nullptr), KeyToneBuild::kOk);
    EXPECT_EQ(wave.ByteLength(), 2u * (1000 + 2205 + 2205));
    // Frame 1001 is compared because a tone's first sample is 0, which could not be told from the
    // lead-in's silence.
    EXPECT_EQ(wave.Samples16()[1001], g_tone[5].Samples16()[1]);
    CWaveIO pause;
    EXPECT_EQ(BuildKeyToneStream(pause, kPauseSymbol, 200, nullptr), KeyToneBuild::kNoTone);
}

} // namespace
} // namespace sorvel
