// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CpText.h"
#include "engine/EngineFlags.h"
#include "engine/EngineMessages.h"
#include "engine/EngineRig.h"
#include "engine/SoundErrors.h"
#include "send/ToneTable.h"

namespace sorvel {
namespace {

using test::Cp932;
using test::EngineRig;

// Checks the sending side: whole codes from the edit field, single key tones in direct mode with
// their queue, the direct button, failing output devices and the message texts. Each test drives
// an engine rig, lets simulated time run until the playback is over and compares the captured
// samples. The expected lengths all follow one pattern at 11025 Hz: a lead-in of 1000 frames, the
// tones with their blanks, and a tail of 2205. These settings give the tone, the blank and the key
// tone in milliseconds.
Settings SendSettings(int16_t mark, int16_t blank, int16_t direct = 200)
{
    Settings s;
    s.Send_Mark = mark;
    s.Send_Blank = blank;
    s.Send_Direct = direct;
    return s;
}

// Plays until the playback is over; the frames it played.
std::size_t PlayOut(EngineRig& rig)
{
    EXPECT_TRUE(rig.RunUntil([&] { return !(rig.engine->Mode() & MODE_PLAY); }, 60000));
    // The capture adds up over successive playbacks until ClearPlayed(), so this is the length of
    // one playback only if nothing was played before it.
    return rig.sim.Played().size();
}

// frames is the length of the whole playback, with lead-in and tail.
struct FrameCase {
    const char* name;
    std::string code;
    int16_t mark, blank;
    std::size_t frames;
};

class SendFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(SendFrames, PlaysLeadInSymbolsAndTail)
{
    const FrameCase& c = GetParam();
    EngineRig rig;
    // Straight into the working copy: the limits of the tones themselves are tested, below
    // and above the dialog's ranges.
    WorkingSettings working = rig.engine->WorkingCopy();
    working.Send_Mark = c.mark;
    working.Send_Blank = c.blank;
    rig.engine->SetWorkingCopy(working);
    rig.host.codeEdit = c.code;
    rig.engine->OnSendButton();
    // A code sent by the button must not carry the key-tone flag.
    EXPECT_EQ(rig.engine->Mode() & (MODE_PLAY | MODE_KEYTONE), MODE_PLAY);
    EXPECT_EQ(rig.host.LampOf(Lamp::kPlay), kLampRed);
    EXPECT_TRUE(rig.host.lastFocusSelectedAll);
    EXPECT_EQ(PlayOut(rig), c.frames);
    EXPECT_EQ(rig.engine->State().m_pRecWave, nullptr);
    EXPECT_EQ(rig.host.LampOf(Lamp::kPlay), kLampOff);
    EXPECT_EQ(rig.sim.OpenOutputs(), 0);
}

// 50 ms are 551.25 frames, cut to 551, so a symbol with its blank takes 1102; 100 ms also give
// 1102, but for the tone or the blank alone. "1 2-3" thus plays 1000 + 3306 + 2205 = 6511 frames.
// A mark of 0 and a blank of 600 ms (6615 frames) both come out as the 6000 frames of a whole
// tone. A code without a usable symbol still plays lead-in and tail.
INSTANTIATE_TEST_SUITE_P(
    Codes, SendFrames,
    ::testing::Values(FrameCase{"one", "1", 50, 50, 1000 + 551 + 551 + 2205},
                      FrameCase{"spaceAndHyphenIgnored", "1 2-3", 50, 50, 1000 + 3 * 1102 + 2205},
                      FrameCase{"pauseIsSilence", "_", 50, 50, 1000 + 551 + 551 + 2205},
                      FrameCase{"lowerCaseIgnored", "abc", 50, 50, 1000 + 2205},
                      FrameCase{"onlySpaces", "   ", 50, 50, 1000 + 2205},
                      FrameCase{"markZeroIsWholeTone", "1", 0, 50, 1000 + 6000 + 551 + 2205},
                      FrameCase{"blankLimitedToTone", "1", 50, 600, 1000 + 551 + 6000 + 2205},
                      FrameCase{"hundredMs", "12", 100, 100, 1000 + 4 * 1102 + 2205}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SendCode, EmptyCodeDoesNothing)
{
    EngineRig rig;
    // The edit field is empty by default. A field with nothing but spaces is a different case and
    // does play.
    rig.engine->OnSendButton();
    EXPECT_EQ(rig.engine->Mode(), 0);
    EXPECT_EQ(rig.sim.OutputsOpened(), 0);
}

TEST(SendCode, PlayedSoundIsTheToneBuffers)
{
    EngineRig rig(SendSettings(50, 50));
    rig.engine->SendCode("D");
    PlayOut(rig);
    const std::vector<int16_t>& played = rig.sim.Played();
    // The tone occupies frames 1000 to 1550, right after the lead-in, and must match the table for
    // 'D' sample by sample.
    for (uint32_t n = 0; n < 551; ++n)
        ASSERT_EQ(played[1000 + n], g_tone[15].Samples16()[n]) << n;
    // Everything after the tone, both the blank and the tail, is silence.
    for (uint32_t n = 1551; n < played.size(); ++n)
        ASSERT_EQ(played[n], 0) << n;
}

TEST(SendCode, RefusedWhileSomethingPlaysOrReceives)
{
    EngineRig rig(SendSettings(50, 50));
    rig.engine->OnDirectButton();
    rig.engine->KeyTone('5');
    ASSERT_TRUE(rig.engine->Mode() & MODE_KEYTONE);
    rig.host.codeEdit = "123";
    rig.engine->OnSendButton(); // a key tone plays: nothing happens
    // OutputsOpened() counts all openings so far, so 1 is the key tone's own.
    EXPECT_EQ(rig.sim.OutputsOpened(), 1);
    EXPECT_TRUE(rig.host.messages.empty());
    PlayOut(rig);

    // The second press switches direct mode off again.
    rig.engine->OnDirectButton();
    rig.engine->StartReceive();
    ASSERT_TRUE(rig.engine->Mode() & MODE_RECEIVE);
    rig.engine->SendCode("123"); // receiving: refused silently
    EXPECT_EQ(rig.sim.OutputsOpened(), 1);
    // Has to be filled in again, because starting the reception cleared the edit field.
    rig.host.codeEdit = "123";
    rig.engine->OnSendButton(); // the button stops the reception first
    EXPECT_FALSE(rig.engine->Mode() & MODE_RECEIVE);
    EXPECT_TRUE(rig.engine->Mode() & MODE_PLAY);
    EXPECT_EQ(rig.sim.OutputsOpened(), 2);
}

TEST(KeyTone, OnlyInDirectMode)
{
    EngineRig rig(SendSettings(50, 50, 200));
    rig.engine->KeyTone('5');
    EXPECT_EQ(rig.sim.OutputsOpened(), 0);
    rig.engine->OnDirectButton();
    EXPECT_TRUE(rig.engine->Mode() & MODE_DIRECT);
    EXPECT_EQ(rig.host.LampOf(Lamp::kDirect), kLampBlue);
    rig.engine->KeyTone('5');
    EXPECT_EQ(rig.engine->Mode() & (MODE_PLAY | MODE_KEYTONE), MODE_PLAY | MODE_KEYTONE);
    // The key tone has its own length of 200 ms, 2205 frames, and is not followed by a blank.
    EXPECT_EQ(PlayOut(rig), 1000u + 2205u + 2205u);
    EXPECT_FALSE(rig.engine->Mode() & MODE_KEYTONE);
}

TEST(KeyTone, PauseAndUnknownKeysStaySilent)
{
    EngineRig rig;
    rig.engine->OnDirectButton();
    // In a sent code '_' is a silent symbol that takes time; as a key it neither plays nor enters
    // the queue.
    rig.engine->KeyTone('_');
    rig.engine->KeyTone('x');
    EXPECT_EQ(rig.sim.OutputsOpened(), 0);
    EXPECT_EQ(rig.engine->Sequencer().QueuedKeys(), 0);
}

// The symbol of each key tone in the capture, from the samples after its lead-in.
std::string PlayedKeys(const std::vector<int16_t>& played, uint32_t toneFrames)
{
    // Every key tone is a separate playback of this length; for 100 ms tones it is 1000 + 1102 +
    // 2205 = 4307 frames. An incomplete playback at the end is not looked at.
    const uint32_t stream = 1000 + toneFrames + 2205;
    std::string keys;
    for (std::size_t start = 0; start + stream <= played.size(); start += stream) {
        for (int i = 0; i < kDigitCount; ++i) {
            bool same = true;
            // The first 200 samples are enough to tell the tones apart, so toneFrames must be at
            // least 200. A playback that matches no tone adds nothing and shows up as a missing
            // key.
            for (uint32_t n = 0; n < 200 && same; ++n)
                same = played[start + 1000 + n] == g_tone[i].Samples16()[n];
            if (same)
                keys += kSymbolChars[i];
        }
    }
    return keys;
}

TEST(KeyTone, QueueHoldsTwentyNineKeysAndPlaysThemAfterAKeyTone)
{
    EngineRig rig(SendSettings(50, 50, 100));
    rig.engine->OnDirectButton();
    rig.engine->KeyTone('1');                                     // plays at once
    const std::string pressed = "123456789*0#ABCD123456789*0#AB"; // 30 keys
    for (char key : pressed)
        rig.engine->KeyTone(key);
    // The 30th key, the final 'B', finds the queue full and is dropped.
    EXPECT_EQ(rig.engine->Sequencer().QueuedKeys(), 29);
    // Waits for the direct flag alone, which means that neither a tone nor the key-tone state is
    // left.
    rig.RunUntil([&] { return rig.engine->Mode() == MODE_DIRECT; }, 60000);
    // The first key plus the 29 from the queue, each with its own output start.
    EXPECT_EQ(rig.sim.OutputStarts(), 30);
    EXPECT_EQ(PlayedKeys(rig.sim.Played(), 1102), "1" + pressed.substr(0, 29));
}

TEST(KeyTone, KeysQueuedDuringASendWaitForTheNextKey)
{
    EngineRig rig(SendSettings(50, 50, 100));
    rig.engine->OnDirectButton();
    rig.engine->SendCode("1");
    rig.engine->KeyTone('7');
    rig.engine->KeyTone('8');
    PlayOut(rig);
    // Time for a queued key to start by itself, which must not happen after a sent code; only the
    // end of a key tone moves the queue on.
    rig.RunMs(1000);
    EXPECT_EQ(rig.sim.OutputStarts(), 1);
    EXPECT_EQ(rig.engine->Sequencer().QueuedKeys(), 2);
    // Drops the sent '1', whose tone would otherwise be read as the first key.
    rig.sim.ClearPlayed();
    // The new key goes to the end of the queue and sets it going, so '7' and '8' sound before it.
    rig.engine->KeyTone('9');
    rig.RunUntil([&] { return rig.engine->Mode() == MODE_DIRECT; }, 60000);
    EXPECT_EQ(PlayedKeys(rig.sim.Played(), 1102), "789");
}

TEST(DirectButton, TogglingEmptiesTheQueueAndLetsTheToneFinish)
{
    EngineRig rig(SendSettings(50, 50, 100));
    rig.engine->OnDirectButton();
    rig.engine->KeyTone('1');
    rig.engine->KeyTone('2');
    rig.engine->KeyTone('3');
    // '1' is already playing and no longer counts; '2' and '3' wait.
    ASSERT_EQ(rig.engine->Sequencer().QueuedKeys(), 2);
    rig.engine->OnDirectButton();
    EXPECT_FALSE(rig.engine->Mode() & MODE_DIRECT);
    EXPECT_EQ(rig.host.LampOf(Lamp::kDirect), kLampOff);
    EXPECT_EQ(rig.engine->Sequencer().QueuedKeys(), 0);
    // The full 4307 frames show that the tone was not cut when direct mode ended.
    EXPECT_EQ(PlayOut(rig), 1000u + 1102u + 2205u);
    EXPECT_EQ(rig.sim.OutputStarts(), 1);
}

TEST(DirectButton, StopsAReceptionFirst)
{
    EngineRig rig;
    rig.engine->StartReceive();
    rig.engine->OnDirectButton();
    // The exact comparison shows both effects of one press: the reception is over and direct mode
    // is on.
    EXPECT_EQ(rig.engine->Mode(), MODE_DIRECT);
}

// code is the number whose SoundErrorText is expected: 13 for a failed open, 14 for a failed
// start.
struct DeviceFailure {
    const char* name;
    bool failOpen;
    bool keyTone;
    int code;
};

class PlaybackFailure : public ::testing::TestWithParam<DeviceFailure> {};

TEST_P(PlaybackFailure, IsReportedAndLeavesTheEngineIdle)
{
    const DeviceFailure& c = GetParam();
    EngineRig rig;
    (c.failOpen ? rig.sim.FailOpenOutput(true) : rig.sim.FailStartOutput(true));
    if (c.keyTone) {
        // Without direct mode the key would be ignored and the device never reached.
        rig.engine->OnDirectButton();
        rig.engine->KeyTone('1');
    } else {
        rig.engine->SendCode("1");
    }
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].text, SoundErrorText(c.code));
    EXPECT_EQ(rig.host.messages[0].caption, Cp932("エラー"));
    EXPECT_EQ(rig.host.messages[0].buttons, MessageButtons::kOk);
    EXPECT_EQ(rig.host.messages[0].owner, MessageOwner::kView);
    // The key-tone cases switched direct mode on, and a failed playback does not switch it off, so
    // that flag is left out.
    EXPECT_EQ(rig.engine->Mode() & ~MODE_DIRECT, 0);
    EXPECT_EQ(rig.engine->State().m_pRecWave, nullptr);
    EXPECT_EQ(rig.sim.OpenOutputs(), 0);
    // Nothing is retried, and the device works again for the next try.
    rig.sim.FailOpenOutput(false);
    rig.sim.FailStartOutput(false);
    rig.engine->SendCode("1");
    EXPECT_TRUE(rig.engine->Mode() & MODE_PLAY);
}

INSTANTIATE_TEST_SUITE_P(Devices, PlaybackFailure,
                         ::testing::Values(DeviceFailure{"sendOpen", true, false, 13},
                                           DeviceFailure{"sendStart", false, false, 14},
                                           DeviceFailure{"keyToneOpen", true, true, 13},
                                           DeviceFailure{"keyToneStart", false, true, 14}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlaybackFailure, KeyQueueKeepsItsRemainingEntries)
{
    EngineRig rig(SendSettings(50, 50, 100));
    rig.engine->OnDirectButton();
    // Keys pressed during a sent code stay queued after it, which leaves '4' and '5' waiting for
    // the failing start.
    rig.engine->SendCode("1");
    rig.engine->KeyTone('4');
    rig.engine->KeyTone('5');
    PlayOut(rig);
    rig.sim.FailStartOutput(true);
    rig.engine->KeyTone('6'); // '4' fails to start
    EXPECT_EQ(rig.host.messages.size(), 1u);
    // '6' joins the queue behind '4' and '5', then '4' is taken out to be played. It is not put
    // back when the start fails, so '5' and '6' remain.
    EXPECT_EQ(rig.engine->Sequencer().QueuedKeys(), 2);
}

struct ErrorText {
    int code;
    const char* utf8;
};

class SoundErrorTable : public ::testing::TestWithParam<ErrorText> {};

TEST_P(SoundErrorTable, TextOfEveryNumber)
{
    EXPECT_EQ(SoundErrorText(GetParam().code), Cp932(GetParam().utf8));
}

// 2, 12 and 22 share one text, and numbers without a text of their own, such as 0, 3, 16 and -1,
// get the general one. The test for -1 is named code999, since a test name cannot contain a minus
// sign.
INSTANTIATE_TEST_SUITE_P(
    Numbers, SoundErrorTable,
    ::testing::Values(ErrorText{1, "メモリが確保できません"}, ErrorText{2, "メモリをロックできません"},
                      ErrorText{12, "メモリをロックできません"}, ErrorText{22, "メモリをロックできません"},
                      ErrorText{11, "再生データが異常です"},
                      ErrorText{13, "サウンド出力デバイスをオープンできません"},
                      ErrorText{14, "サウンド出力を開始できません"},
                      ErrorText{15, "サウンド出力が途中で止まりました"}, ErrorText{21, "録音バッファが異常です"},
                      ErrorText{23, "サウンド入力デバイスをオープンできません"},
                      ErrorText{24, "サウンド入力を開始できません。"}, ErrorText{0, "動作異常"},
                      ErrorText{3, "動作異常"}, ErrorText{16, "動作異常"}, ErrorText{-1, "動作異常"}),
    [](const auto& info) { return "code" + std::to_string(info.param.code < 0 ? 999 : info.param.code); });

TEST(EngineTexts, MessagesAreTheirCp932Bytes)
{
    // The expected text is written in UTF-8 and converted, so the constants must hold CP932 bytes
    // whatever the encoding of the source files.
    EXPECT_EQ(kMsgCannotReserveMemory, Cp932("メモリを確保できません"));
    EXPECT_EQ(kMsgCannotRecord, Cp932("録音が実行できません"));
    EXPECT_EQ(kMsgNoSoundInput, Cp932("サウンド入力ができません"));
    EXPECT_EQ(kMsgCannotAnalyse, Cp932("ウェーブファイルの解析を実行できません。"));
    EXPECT_EQ(kMsgFileReadFailed, Cp932("ファイルの読み込みに失敗しました"));
}

} // namespace
} // namespace sorvel
