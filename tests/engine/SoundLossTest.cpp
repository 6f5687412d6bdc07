// SPDX-License-Identifier: GPL-3.0-or-later
// A sound device that fails under a running reception or send (the sound server went away):
// the work ends, the panel shows the end before the message, and the next command opens the
// devices afresh.

#include <gtest/gtest.h>

#include <string>

#include "engine/CpText.h"
#include "engine/EngineFlags.h"
#include "engine/EngineMessages.h"
#include "engine/EngineRig.h"
#include "engine/SoundErrors.h"
#include "engine/TestSignal.h"

namespace sorvel {
namespace {

using test::Cp932;
using test::EngineRig;
using test::TestSignal;

// What the engine showed while its message box was open.
struct AtMessage {
    uint16_t mode = 0xFFFF;
    LampColour play{}, rec{};
};

void WatchMessages(EngineRig& rig, AtMessage& seen)
{
    rig.host.whileMessageShown = [&] {
        seen.mode = rig.engine->Mode();
        seen.play = rig.host.LampOf(Lamp::kPlay);
        seen.rec = rig.host.LampOf(Lamp::kRec);
    };
}

TEST(SoundLoss, AReceptionEndsWithItsCodeInTheHistoryAndAMessage)
{
    Settings s;
    s.Hist_Great3Chr = 0;
    EngineRig rig(s);
    rig.sim.SetInputSignal(TestSignal().Silence(300).Code("12").Samples());
    rig.engine->StartReceive();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.engine->Code() == "12"; }, 3000));
    ASSERT_EQ(rig.host.LampOf(Lamp::kRec), kLampRed);
    AtMessage seen;
    WatchMessages(rig, seen);

    rig.sim.FailRunningStreams();
    rig.RunMs(20);
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].text, Cp932("サウンド入力ができません"));
    EXPECT_EQ(rig.host.messages[0].caption, "Sorvelintaka");
    EXPECT_EQ(seen.mode, 0);
    EXPECT_EQ(seen.rec, kLampOff);
    EXPECT_EQ(rig.engine->State().m_pRecWave, nullptr);
    EXPECT_EQ(rig.sim.OpenInputs(), 0);
    ASSERT_EQ(rig.engine->History().size(), 1u);
    EXPECT_EQ(rig.engine->History().front()->m_code, "12");
    rig.RunMs(600);
    EXPECT_FALSE(rig.host.TimerRunning(kReceiveTimer));
    EXPECT_EQ(rig.host.messages.size(), 1u); // said once

    // 受信 again opens a new input.
    rig.engine->StartReceive();
    EXPECT_EQ(rig.engine->Mode(), MODE_RECEIVE);
    EXPECT_EQ(rig.sim.InputsOpened(), 2);
    rig.RunMs(500);
    EXPECT_GT(rig.engine->Pass().m_lWritePos, 0u);
}

TEST(SoundLoss, ARecorderThatCannotBeReArmedAtAPassEndEndsTheReception)
{
    Settings s;
    s.Receive_Cycle = 1; // a pass ends once the blank time is over, about 3.2 s in
    EngineRig rig(s);
    rig.engine->StartReceive();
    rig.RunMs(500);
    rig.sim.FailStartInput(true);
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.host.messages.empty(); }, 10000));
    EXPECT_EQ(rig.host.messages[0].text, Cp932("サウンド入力ができません"));
    EXPECT_EQ(rig.engine->Mode(), 0);
    EXPECT_EQ(rig.engine->State().m_pRecWave, nullptr);
    EXPECT_EQ(rig.host.LampOf(Lamp::kRec), kLampOff);
}

struct PlayLoss {
    const char* name;
    bool keyTones;
};

class SoundLossWhilePlaying : public ::testing::TestWithParam<PlayLoss> {};

TEST_P(SoundLossWhilePlaying, EndsThePlaybackAndSaysSoOnceItHasEnded)
{
    EngineRig rig;
    if (GetParam().keyTones) {
        rig.engine->OnDirectButton();
        for (char key : std::string("123"))
            rig.engine->KeyTone(key);
        ASSERT_EQ(rig.engine->Sequencer().QueuedKeys(), 2);
    } else {
        rig.engine->SendCode("1234567890");
    }
    rig.RunMs(300);
    ASSERT_TRUE(rig.engine->Mode() & MODE_PLAY);
    AtMessage seen;
    WatchMessages(rig, seen);

    rig.sim.FailRunningStreams();
    rig.RunMs(20);
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].text, Cp932("サウンド出力が途中で止まりました"));
    EXPECT_EQ(rig.host.messages[0].text, SoundErrorText(kOutputLostError));
    EXPECT_EQ(rig.host.messages[0].caption, Cp932("エラー"));
    EXPECT_EQ(seen.mode & ~MODE_DIRECT, 0);
    EXPECT_EQ(seen.play, kLampOff);
    EXPECT_EQ(rig.engine->Sequencer().QueuedKeys(), 0); // the keys waiting are dropped
    EXPECT_EQ(rig.engine->State().m_pRecWave, nullptr);
    EXPECT_EQ(rig.sim.OpenOutputs(), 0);
    rig.RunMs(2000);
    EXPECT_EQ(rig.host.messages.size(), 1u);

    // The next send opens a new output and plays through.
    rig.sim.ClearPlayed();
    rig.engine->SendCode("1");
    EXPECT_TRUE(rig.engine->Mode() & MODE_PLAY);
    EXPECT_TRUE(rig.RunUntil([&] { return !(rig.engine->Mode() & MODE_PLAY); }, 5000));
    EXPECT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.sim.Played().size(), 1000u + 551 + 551 + 2205);
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundLossWhilePlaying,
                         ::testing::Values(PlayLoss{"send", false}, PlayLoss{"queuedKeyTones", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvel
