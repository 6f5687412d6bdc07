// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "log/VoiceRecordPlayer.h"
#include "shell/ScratchDir.h"
#include "sound/CWaveIO.h"
#include "sound/SimulatedWaveDevices.h"

namespace sorvel {
namespace {

// Plays a short WAV through simulated output devices and checks how the player starts, ends, stops
// and refuses. For each test the fixture installs the devices and saves a fresh ramp as the
// record; the tests then move time on with AdvanceMs and count the end reports in finished. The
// parameterised suite reuses the same fixture to make Start fail in one way per case.
constexpr uint32_t kRate = 11025;
// Integer division gives 1102 frames, so the ramp saved below ends at 1101, well inside a 16-bit
// sample.
constexpr uint32_t kFrames = kRate / 10; // 100 ms

class VoiceRecordPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        SetWaveDevices(&sim);
        record = (scratch.Path() / "record.wav").string();
        CWaveIO wave;
        wave.SetFormat(kRate, 1, 16, nullptr);
        ASSERT_TRUE(wave.Allocate(kFrames));
        for (uint32_t n = 0; n < kFrames; ++n)
            wave.Samples16()[n] = static_cast<int16_t>(n);
        ASSERT_TRUE(wave.SaveWave(record));
    }
    void TearDown() override
    {
        // Stops before the devices are taken away, so that the player lets go of its output while
        // sim is still installed.
        player.Stop();
        SetWaveDevices(nullptr);
    }

    SimulatedWaveDevices sim{kRate};
    ScratchDir scratch;
    std::string record;
    int finished = 0;
    // Declared last and so destroyed first: the callback's counter and the simulated devices
    // outlive the player.
    VoiceRecordPlayer player{[this] { ++finished; }};
};

TEST_F(VoiceRecordPlayerTest, PlaysTheRecordToItsEndAndLetsTheDeviceGo)
{
    EXPECT_EQ(player.Start(record), PlayStart::kPlaying);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.Start(record), PlayStart::kBusy); // the first one plays on
    EXPECT_EQ(sim.OutputsOpened(), 1);
    sim.AdvanceMs(300);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(sim.OpenOutputs(), 0);
    ASSERT_EQ(sim.Played().size(), kFrames);
    // Sample n holds n, so 1101 in the last place shows that the end was not cut off.
    EXPECT_EQ(sim.Played()[kFrames - 1], static_cast<int16_t>(kFrames - 1));
    // And again, once it has finished.
    EXPECT_EQ(player.Start(record), PlayStart::kPlaying);
}

TEST_F(VoiceRecordPlayerTest, StoppedRecordIsNotReportedAsFinished)
{
    ASSERT_EQ(player.Start(record), PlayStart::kPlaying);
    // 20 ms is about 220 of the 1102 frames, so the stop falls in the middle of the record.
    sim.AdvanceMs(20);
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(sim.OpenOutputs(), 0);
    // Longer than the whole record, so an end report still under way would be counted here.
    sim.AdvanceMs(300);
    EXPECT_EQ(finished, 0);
}

struct UnplayableCase {
    const char* name;
    bool missing, failOpen, failStart;
    PlayStart expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const UnplayableCase& c, std::ostream* os)
{
    *os << c.name;
}

class VoiceRecordPlayerRefusal : public VoiceRecordPlayerTest,
                                 public ::testing::WithParamInterface<UnplayableCase> {};

TEST_P(VoiceRecordPlayerRefusal, ARecordThatCannotPlaySaysWhyAndHoldsNothing)
{
    const UnplayableCase& c = GetParam();
    sim.FailOpenOutput(c.failOpen);
    sim.FailStartOutput(c.failStart);
    EXPECT_EQ(player.Start(c.missing ? record + ".gone" : record), c.expected);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(sim.OpenOutputs(), 0);
    sim.AdvanceMs(300);
    EXPECT_EQ(finished, 0);
    // With the causes lifted, the same player must be able to start, whichever step refused
    // before.
    sim.FailOpenOutput(false);
    sim.FailStartOutput(false);
    EXPECT_EQ(player.Start(record), PlayStart::kPlaying); // nothing was left behind
}

INSTANTIATE_TEST_SUITE_P(Causes, VoiceRecordPlayerRefusal,
                         ::testing::Values(UnplayableCase{"NoSuchFile", true, false, false, PlayStart::kUnreadable},
                                           UnplayableCase{"OutputDoesNotOpen", false, true, false, PlayStart::kNoDevice},
                                           UnplayableCase{"OutputDoesNotStart", false, false, true, PlayStart::kNoDevice}),
                         [](const ::testing::TestParamInfo<UnplayableCase>& info) {
                             // Becomes part of the test's name, so it must be unique and hold only
                             // letters, digits and underscores.
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace sorvel
