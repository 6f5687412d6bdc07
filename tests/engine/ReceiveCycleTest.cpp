// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/CpText.h"
#include "engine/EngineFlags.h"
#include "engine/EngineRig.h"
#include "engine/TestSignal.h"

namespace sorvel {
namespace {

using test::Cp932;
using test::EngineRig;
using test::MsFrames;
using test::TestSignal;

// Checks reception from a simulated sound input, through the ring buffer and its analysis, to the
// form, the history, the lamps and the status text. A test gives the rig a signal, starts the
// reception and lets simulated time run; the ring is filled pass by pass, and the length of a pass
// follows the cycle setting. Holding the rig's timers lets recording run ahead of the analysis,
// which is how the halt and the re-arming after it are provoked. Progress is read back from the
// status text into these three figures, where -1 stands for a number the text did not contain.
struct StatusFigures {
    int seconds = -1;
    int cycle = -1;
    int percent = -1;
};

// "12(20)sec", a line break and "3" give 12, 20 and 3. Parsing stops at the first mismatch and
// leaves the later figures at -1, so an empty status gives -1 for all three.
StatusFigures ParseStatus(const std::string& text)
{
    StatusFigures f;
    std::sscanf(text.c_str(), "%d(%d)sec\r\n%d", &f.seconds, &f.cycle, &f.percent);
    return f;
}

// The cycle is in seconds; the status text shows it in brackets.
Settings CycleSettings(int16_t cycle)
{
    Settings s;
    s.Receive_Cycle = cycle;
    return s;
}

TEST(Receive, CodeArrivesInTheFormWithItsCodeBookTitle)
{
    EngineRig rig;
    rig.host.AddBookEntry("Home", "123");
    rig.host.AddBookEntry("Office", "456");
    rig.host.codeEdit = "old text";
    // With 200 ms per key, "123" lasts from 500 to 1100 ms and "456" from 5100 to 5700 ms. The
    // first check at 2500 ms falls in the gap, the second at 6500 ms after both codes.
    rig.sim.SetInputSignal(
        TestSignal().Silence(500).Code("123").Silence(4000).Code("456").Silence(500).Samples());
    rig.engine->StartReceive();
    EXPECT_EQ(rig.engine->Mode(), MODE_RECEIVE);
    EXPECT_EQ(rig.host.codeEdit, "");
    EXPECT_TRUE(rig.host.TimerRunning(kReceiveTimer));
    rig.RunMs(2500);
    EXPECT_EQ(rig.engine->Code(), "123");
    EXPECT_EQ(rig.host.codeEdit, "123");
    EXPECT_EQ(rig.host.list.GetText(rig.host.list.GetCurSel()), "Home");
    EXPECT_EQ(rig.engine->State().m_strSelTitle, "Home");
    EXPECT_TRUE(rig.engine->History().empty()); // a finished code waits for the next one

    rig.RunMs(4000); // the first key of the next code, after the blank time
    ASSERT_EQ(rig.engine->History().size(), 1u);
    const CRecHist& first = *rig.engine->History().front();
    EXPECT_EQ(first.m_code, "123");
    EXPECT_EQ(first.m_name, "Home");
    // The last key begins 900 ms after the start, while the entry is only written once the next
    // code arrives after 5 s. The upper bound of 2 s tells the key's time from the time of
    // logging.
    EXPECT_GE(first.m_time, 1703419200);
    EXPECT_LE(first.m_time, 1703419200 + 2); // when its last key began
    EXPECT_GT(rig.host.historyRefreshes, 0);

    rig.engine->StartReceive(); // the button toggles: the code so far is logged
    EXPECT_EQ(rig.engine->Mode(), 0);
    ASSERT_EQ(rig.engine->History().size(), 2u);
    EXPECT_EQ(rig.engine->History().back()->m_code, "456");
    EXPECT_EQ(rig.engine->History().back()->m_name, "Office");
    EXPECT_EQ(rig.engine->Code(), "456"); // stays on screen
    EXPECT_EQ(rig.engine->State().m_pRecWave, nullptr);
    EXPECT_EQ(rig.sim.OpenInputs(), 0);
    // Stopping the reception leaves the timer running; its next tick finds the engine idle and
    // ends it.
    rig.RunMs(600);
    EXPECT_FALSE(rig.host.TimerRunning(kReceiveTimer)); // stopped itself
}

TEST(Receive, SilenceCountsToTheCycleAndTheRingWraps)
{
    EngineRig rig(CycleSettings(20));
    rig.engine->StartReceive();
    std::vector<int> seconds;
    bool alwaysRed = true, bracketAlways20 = true;
    // 150 steps of 300 ms make 45 s, enough for two full passes of 20 s and part of a third.
    for (int n = 0; n < 150; ++n) {
        rig.RunMs(300);
        const StatusFigures f = ParseStatus(rig.host.statusText);
        seconds.push_back(f.seconds);
        bracketAlways20 = bracketAlways20 && f.cycle == 20;
        alwaysRed = alwaysRed && rig.host.LampOf(Lamp::kRec) == kLampRed;
    }
    EXPECT_TRUE(alwaysRed);
    EXPECT_TRUE(bracketAlways20);
    int wraps = 0, highest = 0;
    for (std::size_t i = 1; i < seconds.size(); ++i) {
        highest = std::max(highest, seconds[i]);
        // A figure that falls marks a new pass. The neighbours must be exactly 20 and 0, so the
        // count neither stops short of the cycle nor resumes in the middle.
        if (seconds[i] < seconds[i - 1]) {
            ++wraps;
            EXPECT_EQ(seconds[i - 1], 20);
            EXPECT_EQ(seconds[i], 0);
        }
    }
    EXPECT_EQ(highest, 20);
    EXPECT_EQ(wraps, 2);
    // The first start plus one for each of the two wraps.
    EXPECT_EQ(rig.sim.InputStarts(), 3);
    EXPECT_EQ(rig.engine->Pass().m_lRingLen / 11025, 20u); // wraps at the pass length
}

TEST(Receive, ACodeAtSecondNineteenIsNotCut)
{
    EngineRig rig(CycleSettings(20));
    // The keys begin at 19000, 19200 and so on up to 20000 ms, so the code reaches across the
    // nominal end of the 20 s pass.
    rig.sim.SetInputSignal(TestSignal().Silence(19000).Code("123456").Silence(8000).Samples());
    rig.engine->StartReceive();
    // 20000 ms, or 220500 frames. Adding the blank time of 33075 samples (3 s) and 2000 more, less
    // a tolerance of 512, requires a pass longer than 255063 samples, about 23.1 s.
    const uint32_t lastOnset = MsFrames(19000 + 5 * 200);
    // The second input start marks the end of the first pass, the moment at which its final length
    // can be read.
    rig.RunUntil([&] { return rig.sim.InputStarts() == 2; }, 30000);
    // The pass ran on until the blank time and 2000 samples after the last key began.
    EXPECT_GT(rig.engine->Pass().m_lRingLen, lastOnset + 33075 + 2000 - 512);
    rig.RunMs(4000);
    rig.engine->StopReceive();
    // A single entry shows that the change of pass did not split the code in two.
    ASSERT_EQ(rig.engine->History().size(), 1u);
    EXPECT_EQ(rig.engine->History().front()->m_code, "123456");
}

TEST(Receive, BacklogHaltsTheRecorderUntilItIsWorkedOff)
{
    EngineRig rig(CycleSettings(20));
    rig.sim.SetInputSignal(TestSignal().Key('5', 60000, 8000).Samples());
    rig.engine->StartReceive();
    rig.RunMs(300);
    // The analysis falls 18 s behind while the pass is still short of the cycle. The tick
    // after the stall still sees the old backlog; the next one halts; the one after draws.
    rig.holdTimers = true;
    // No tick runs the analysis during this time while the input goes on recording.
    rig.RunMs(18500);
    rig.holdTimers = false;
    // 300 + 18500 + 900 ms is 19.7 s, still under the 20 s cycle, so the halt seen next can only
    // come from the backlog.
    rig.RunMs(900);
    EXPECT_TRUE(rig.engine->Mode() & MODE_HALT);
    EXPECT_EQ(rig.sim.InputStarts(), 1); // halted before any pass end
    EXPECT_EQ(rig.host.LampOf(Lamp::kRec), kLampGrey);
    EXPECT_GE(ParseStatus(rig.host.statusText).percent, 15); // about 18 s of a 110 s ring
    const int starts = rig.sim.InputStarts();
    // Starts at the top of the scale, so the first halted reading replaces it. The condition below
    // doubles as an observer that runs throughout the wait.
    int lowestPercentWhileHalted = 100;
    ASSERT_TRUE(rig.RunUntil(
        [&] {
            if (rig.engine->Mode() & MODE_HALT)
                lowestPercentWhileHalted =
                    std::min(lowestPercentWhileHalted, ParseStatus(rig.host.statusText).percent);
            return !(rig.engine->Mode() & MODE_HALT);
        },
        30000));
    EXPECT_EQ(rig.sim.InputStarts(), starts + 1); // re-armed once, from position 0
    EXPECT_EQ(rig.host.LampOf(Lamp::kRec), kLampRed);
    EXPECT_EQ(ParseStatus(rig.host.statusText).seconds, 0);
    // Recording resumes only when the backlog is nearly gone, not as soon as it begins to shrink.
    EXPECT_LT(lowestPercentWhileHalted, 2);
    EXPECT_EQ(rig.engine->Code(), "5"); // the pending key was flushed
    rig.RunMs(900);
    EXPECT_LT(ParseStatus(rig.host.statusText).percent, 5);
    // The busy flag may be set or not at this moment. Taking it from the mode itself cancels it
    // out, and the remaining flags must be exactly MODE_RECEIVE.
    EXPECT_EQ(rig.engine->Mode(), MODE_RECEIVE | (rig.engine->Mode() & MODE_BUSY));
}

TEST(Receive, PassEndWhileTheAnalysisIsInThePreviousPassHalts)
{
    EngineRig rig(CycleSettings(2));
    rig.sim.SetInputSignal(TestSignal().Key('5', 60000, 8000).Samples());
    rig.engine->StartReceive();
    rig.RunMs(600);
    rig.holdTimers = true;
    // Four cycles of 2 s without a tick, so the analysis is left behind by more than a whole pass.
    rig.RunMs(8000);
    rig.holdTimers = false;
    EXPECT_TRUE(rig.RunUntil([&] { return rig.engine->Mode() & MODE_HALT; }, 10000));
    EXPECT_GE(rig.sim.InputStarts(), 2); // the ring had wrapped first
    // The halt must also end again, once the analysis has caught up.
    EXPECT_TRUE(rig.RunUntil([&] { return !(rig.engine->Mode() & MODE_HALT); }, 60000));
}

TEST(Receive, ShortCycleNeverHaltsOnTheBacklog)
{
    EngineRig rig(CycleSettings(3));
    rig.sim.SetInputSignal(TestSignal().Key('5', 20000, 8000).Samples());
    rig.engine->StartReceive();
    bool halted = false;
    // The condition never becomes true, so the whole time runs and a halt between two checks of
    // the mode at each step is remembered. The result of the call says nothing here.
    rig.RunUntil(
        [&] {
            halted = halted || (rig.engine->Mode() & MODE_HALT);
            return false;
        },
        15000);
    EXPECT_FALSE(halted);
    // Shows that passes really ended during the test; without wraps the missing halt would prove
    // little.
    EXPECT_GT(rig.sim.InputStarts(), 2);
}

TEST(Receive, StopLogsTheCodeButDropsThePendingSymbol)
{
    Settings s;
    s.Hist_Great3Chr = 0;
    EngineRig rig(s);
    // The '3' begins at 700 ms and lasts until 3700 ms, so the stop at 1500 ms meets it while it
    // still sounds.
    rig.sim.SetInputSignal(TestSignal().Silence(300).Code("12").Key('3', 3000).Samples());
    rig.engine->StartReceive();
    rig.RunMs(1500);
    ASSERT_EQ(rig.engine->Pass().m_cSymbol, '3');
    rig.engine->StopReceive();
    ASSERT_EQ(rig.engine->History().size(), 1u);
    EXPECT_EQ(rig.engine->History().front()->m_code, "12");
    EXPECT_EQ(rig.engine->Mode(), 0);
    // Lamp and status text are cleared by the stop itself, without waiting for another tick.
    EXPECT_EQ(rig.host.LampOf(Lamp::kRec), kLampOff);
    EXPECT_EQ(rig.host.statusText, "");
}

TEST(Receive, AClippedSampleLightsOverForThreeHundredMs)
{
    EngineRig rig;
    // 700 samples at the highest 16-bit value, about 63 ms, in the middle of silence.
    rig.sim.SetInputSignal(TestSignal().Silence(1000).Value(32767, 700).Silence(3000).Samples());
    rig.engine->StartReceive();
    // 0 means not seen yet, which works because the host's tick starts far above it.
    uint32_t litAt = 0, offAt = 0;
    rig.RunUntil(
        [&] {
            const bool lit = rig.host.LampOf(Lamp::kOver) == kLampYellow;
            if (lit && litAt == 0)
                litAt = rig.host.tick;
            if (!lit && litAt != 0 && offAt == 0)
                offAt = rig.host.tick;
            return offAt != 0;
        },
        4000);
    ASSERT_NE(litAt, 0u);
    ASSERT_NE(offAt, 0u);
    // Measured from the tick the detector stored for the clipping, because the lamp is drawn some
    // time later.
    EXPECT_GE(offAt - rig.engine->Pass().m_detector.m_dwClipTick, 300u);
    EXPECT_LE(offAt - litAt, 300u + 300u); // at the first status update 300 ms on

    rig.engine->StopReceive(); // and never while not receiving
    EXPECT_EQ(rig.host.LampOf(Lamp::kOver), kLampOff);
}

TEST(Receive, ReceiveButtonDoesNothingWhileASendPlays)
{
    EngineRig rig;
    rig.engine->SendCode("123");
    rig.engine->StartReceive();
    EXPECT_EQ(rig.engine->Mode(), MODE_PLAY);
    EXPECT_EQ(rig.sim.InputsOpened(), 0);
    EXPECT_EQ(rig.host.focusCalls, 1); // the code edit got the focus all the same
}

TEST(Receive, MonitorIsOpenedWhenWanted)
{
    EngineRig rig;
    // Set before the start, because the monitor is opened by StartReceive itself; waveforms and
    // spectra follow only as time runs.
    rig.engine->SetMonitorWanted(true);
    rig.sim.SetInputSignal(TestSignal().Silence(300).Code("1").Samples());
    rig.engine->StartReceive();
    EXPECT_EQ(rig.host.monitorOpens, 1);
    rig.RunMs(1000);
    EXPECT_GT(rig.host.waveforms, 0);
    EXPECT_EQ(rig.host.lastWaveformCount, 256);
    EXPECT_GT(rig.host.spectra, 0);
}

// The two flags make the simulated input fail; the cycle allows a failure that does not come from
// the device.
struct StartFailure {
    const char* name;
    bool failOpen;
    bool failStart;
    int16_t cycle;
    const char* message;
};

class ReceiveStartFailure : public ::testing::TestWithParam<StartFailure> {};

TEST_P(ReceiveStartFailure, IsReportedAndLeavesTheEngineIdle)
{
    const StartFailure& c = GetParam();
    EngineRig rig;
    // Straight into the working copy: no profile brings a negative cycle in any more.
    WorkingSettings working = rig.engine->WorkingCopy();
    // A negative cycle makes reserving the record buffer fail, which brings the memory message
    // without any device failure.
    working.Receive_Cycle = c.cycle;
    rig.engine->SetWorkingCopy(working);
    rig.sim.FailOpenInput(c.failOpen);
    rig.sim.FailStartInput(c.failStart);
    rig.engine->StartReceive();
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].text, Cp932(c.message));
    EXPECT_EQ(rig.host.messages[0].caption, "Sorvelintaka");
    EXPECT_EQ(rig.engine->Mode(), 0);
    EXPECT_EQ(rig.engine->State().m_pRecWave, nullptr);
    EXPECT_EQ(rig.sim.OpenInputs(), 0);
    EXPECT_FALSE(rig.host.TimerRunning(kReceiveTimer));
}

// A failed open and a failed start of the input share one message, unlike the output side, where
// each has its own text.
INSTANTIATE_TEST_SUITE_P(
    Devices, ReceiveStartFailure,
    ::testing::Values(StartFailure{"openFails", true, false, 20, "録音が実行できません"},
                      StartFailure{"startFails", false, true, 20, "録音が実行できません"},
                      StartFailure{"noMemory", false, false, -100, "メモリを確保できません"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Receive, FailedRearmAfterAHaltStopsTheReception)
{
    Settings s = CycleSettings(20);
    s.Hist_Great3Chr = 0;
    EngineRig rig(s);
    rig.sim.SetInputSignal(TestSignal().Key('5', 60000, 8000).Samples());
    rig.engine->StartReceive();
    rig.RunMs(300);
    rig.holdTimers = true;
    rig.RunMs(18500);
    rig.holdTimers = false;
    rig.RunMs(900);
    ASSERT_TRUE(rig.engine->Mode() & MODE_HALT);
    // Set only after the halt, so that the first start succeeds and the failure hits the
    // re-arming.
    rig.sim.FailStartInput(true);
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.host.messages.empty(); }, 30000));
    EXPECT_EQ(rig.host.messages[0].text, Cp932("サウンド入力ができません"));
    EXPECT_EQ(rig.host.messages[0].caption, "Sorvelintaka");
    EXPECT_EQ(rig.engine->Mode(), 0);
    ASSERT_EQ(rig.engine->History().size(), 1u); // the code went to the history
    EXPECT_EQ(rig.engine->History().front()->m_code, "5");
}

TEST(Receive, TicksDuringAMessageBoxFindTheEngineIdle)
{
    EngineRig rig;
    rig.engine->StartReceive();
    rig.RunMs(1000);
    // Leaves the receive timer running until its next tick, the state this test needs.
    rig.engine->StopReceive();
    // A failing start while timer 500 has not yet stopped itself: the box's event loop ticks.
    rig.sim.FailStartInput(true);
    // Lets simulated time run inside ShowMessage, so timer ticks reach the engine before the
    // failing StartReceive has returned.
    rig.host.whileMessageShown = [&] { rig.RunMs(1000); };
    rig.engine->StartReceive();
    // A single message shows that no tick inside the box raised another one.
    EXPECT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.engine->Mode(), 0);
    EXPECT_FALSE(rig.host.TimerRunning(kReceiveTimer));
}

} // namespace
} // namespace sorvel
