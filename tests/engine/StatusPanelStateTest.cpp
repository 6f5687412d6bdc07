// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineFlags.h"
#include "engine/EngineRig.h"
#include "engine/FakeEngineHost.h"
#include "engine/StatusPanelState.h"

namespace sorvel {
namespace {

using test::FakeEngineHost;

// Checks what the status panel writes and when. Tests feed PanelFigures snapshots to a
// StatusPanelState, whose output lands in a fake host that keeps the text and lamp colours and
// counts the writes. DrawStatusPanel paints everything, while UpdateReceiveStatus is expected to
// touch only what differs from the last drawing, so those tests draw first and then update. The
// last tests run a whole engine to check accepted settings, command availability and the panel
// timer.
class StatusPanelTest : public ::testing::Test {
  protected:
    StatusPanelTest() { panel.EnablePanel(); }

    // At 11025 frames a second the default ring holds 40 s. A clip tick of 0 against a clock of
    // 100000 is long past, so the kOver lamp stays off unless a test moves the tick.
    PanelFigures Receiving(uint32_t writePos, uint32_t pending, uint32_t ringLen = 441000)
    {
        PanelFigures f;
        f.wMode = MODE_RECEIVE;
        f.lWritePos = writePos;
        f.lPending = pending;
        f.lRingLen = ringLen;
        f.nCycleSec = 20;
        f.dwNow = 100000;
        f.dwClipTick = 0;
        return f;
    }

    // host and status must be declared before panel, which is constructed from them, because
    // members are initialised in declaration order.
    FakeEngineHost host;
    std::string status;
    StatusPanelState panel{host, status};
};

TEST(StatusText, FormatOfTheTwoLines)
{
    // Seconds, cycle and percent are each padded with a space to two places.
    EXPECT_EQ(FormatStatusText(7, 20, 35), " 7(20)sec\r\n35 %");
    EXPECT_EQ(FormatStatusText(0, 9, 0), " 0( 9)sec\r\n 0 %");
}

TEST_F(StatusPanelTest, DrawShowsSecondsAndPercentRoundedDownToFive)
{
    // 77175 / 11025 is 7 s, and 154350 of 441000 is 35 %.
    panel.DrawStatusPanel(Receiving(77175, 154350));
    EXPECT_EQ(host.statusText, " 7(20)sec\r\n35 %");
    EXPECT_EQ(status, host.statusText);
    EXPECT_EQ(panel.m_nShownSec, 7);
    panel.DrawStatusPanel(Receiving(77175, 171990)); // 39 %
    EXPECT_EQ(host.statusText, " 7(20)sec\r\n35 %");
    PanelFigures idle;
    panel.DrawStatusPanel(idle);
    EXPECT_EQ(host.statusText, "");
}

TEST_F(StatusPanelTest, DrawPaintsEveryLampFromTheFlags)
{
    PanelFigures f = Receiving(0, 0);
    f.wMode = MODE_DIRECT | MODE_PLAY | MODE_RECEIVE | MODE_HALT | MODE_BUSY;
    // The kOver lamp is lit for clips less than 300 ticks old: 299 lights it here, and exactly 300
    // below does not.
    f.dwClipTick = f.dwNow - 299;
    panel.DrawStatusPanel(f);
    EXPECT_EQ(host.LampOf(Lamp::kDirect), kLampBlue);
    EXPECT_EQ(host.LampOf(Lamp::kPlay), kLampRed);
    EXPECT_EQ(host.LampOf(Lamp::kRec), kLampGrey);
    EXPECT_EQ(host.LampOf(Lamp::kBuzy), kLampRed);
    EXPECT_EQ(host.LampOf(Lamp::kOver), kLampYellow);
    EXPECT_TRUE(panel.m_bOverLamp);
    EXPECT_EQ(panel.m_wShownMode, f.wMode);

    f.dwClipTick = f.dwNow - 300;
    f.wMode = MODE_RECEIVE;
    panel.DrawStatusPanel(f);
    EXPECT_EQ(host.LampOf(Lamp::kRec), kLampRed);
    EXPECT_EQ(host.LampOf(Lamp::kOver), kLampOff);
    f.dwClipTick = f.dwNow - 10;
    f.wMode = 0; // not receiving: never yellow
    panel.DrawStatusPanel(f);
    EXPECT_EQ(host.LampOf(Lamp::kOver), kLampOff);
    EXPECT_EQ(host.LampOf(Lamp::kRec), kLampOff);
}

TEST_F(StatusPanelTest, NothingIsDrawnBeforeThePanelIsEnabled)
{
    // A second panel on the same host. The fixture's own panel is enabled but has drawn nothing,
    // so the counts must still be zero.
    StatusPanelState fresh(host, status);
    fresh.DrawStatusPanel(Receiving(77175, 154350));
    EXPECT_EQ(host.statusWrites, 0);
    EXPECT_EQ(host.lampDraws[0], 0);
}

TEST_F(StatusPanelTest, ReceiveStatusRedrawsOnlyWhatChanged)
{
    panel.DrawStatusPanel(Receiving(0, 0));
    const auto draws = host.lampDraws;
    const int writes = host.statusWrites;
    // 5000 frames are still second 0 and 100 of 441000 is still 0 %, so neither text nor lamps may
    // be written again.
    panel.UpdateReceiveStatus(true, Receiving(5000, 100)); // same second, same percent
    EXPECT_EQ(host.statusWrites, writes);
    EXPECT_EQ(host.lampDraws, draws);

    panel.UpdateReceiveStatus(true, Receiving(77175, 171990)); // unrounded here
    EXPECT_EQ(host.statusText, " 7(20)sec\r\n39 %");
    EXPECT_EQ(panel.m_lShownPercent, 39);
    // With false the percent is not recomputed: the pending count of 0 would give 0 %, yet 39
    // stays while the seconds move on to 8.
    panel.UpdateReceiveStatus(false, Receiving(88200, 0)); // percent kept
    EXPECT_EQ(host.statusText, " 8(20)sec\r\n39 %");

    PanelFigures busy = Receiving(88200, 0);
    busy.wMode |= MODE_BUSY;
    panel.UpdateReceiveStatus(false, busy);
    // Counts are compared with the first full draw, so one more for kBuzy and none for kRec proves
    // that only the changed lamp was repainted.
    EXPECT_EQ(host.lampDraws[static_cast<int>(Lamp::kBuzy)], draws[static_cast<int>(Lamp::kBuzy)] + 1);
    EXPECT_EQ(host.lampDraws[static_cast<int>(Lamp::kRec)], draws[static_cast<int>(Lamp::kRec)]);
    EXPECT_EQ(host.LampOf(Lamp::kBuzy), kLampRed);

    PanelFigures notReceiving = busy;
    // Without MODE_RECEIVE the text is left alone, even when the percent is asked for.
    notReceiving.wMode = MODE_BUSY;
    const int before = host.statusWrites;
    panel.UpdateReceiveStatus(true, notReceiving);
    EXPECT_EQ(host.statusWrites, before);
}

TEST_F(StatusPanelTest, ReceiveStatusPutsOutThePlayLampWhenAFileHasPlayed)
{
    PanelFigures playing = Receiving(0, 0);
    playing.wMode = MODE_PLAY | MODE_RECEIVE | MODE_HALT | MODE_FILE;
    panel.DrawStatusPanel(playing);
    EXPECT_EQ(host.LampOf(Lamp::kPlay), kLampRed);
    EXPECT_EQ(host.LampOf(Lamp::kRec), kLampGrey);

    PanelFigures played = playing;
    // Only MODE_PLAY is cleared. MODE_HALT stays set, which is why the kRec lamp remains grey
    // rather than turning red.
    played.wMode &= static_cast<uint16_t>(~MODE_PLAY);
    panel.UpdateReceiveStatus(false, played);
    EXPECT_EQ(host.LampOf(Lamp::kPlay), kLampOff);
    EXPECT_EQ(host.LampOf(Lamp::kRec), kLampGrey);
}

TEST_F(StatusPanelTest, AnEmptyRingShowsNoPercentInsteadOfDividingByZero)
{
    panel.DrawStatusPanel(Receiving(0, 0, 0));
    EXPECT_EQ(host.statusText, " 0(20)sec\r\n 0 %");
    // Only the percent depends on the ring length; the seconds still advance, 11025 frames giving
    // 1.
    panel.UpdateReceiveStatus(true, Receiving(11025, 10, 0));
    EXPECT_EQ(host.statusText, " 1(20)sec\r\n 0 %");
}

TEST(EngineSettings, AcceptedSettingsReachTheWorkingCopyAndTheRecord)
{
    test::EngineRig rig;
    Settings accepted = g_settings;
    accepted.Receive_Trig = 4;
    accepted.Analize_SpaceTime = 5;
    accepted.Analize_Mode = 2;
    accepted.Send_Mark = 120;
    accepted.Default_directory = "ignored";
    rig.engine->AcceptSettings(accepted);
    EXPECT_EQ(rig.engine->WorkingCopy().m_nTrigger, 3276);
    // 5 s of blank time at 11025 samples a second.
    EXPECT_EQ(rig.engine->WorkingCopy().m_lBlankSamples, 55125u);
    EXPECT_EQ(rig.engine->WorkingCopy().Send_Mark, 120);
    // The pass and its detector take the new values at once, with no reception started in between.
    EXPECT_EQ(rig.engine->Pass().m_nTrigger, 3276);
    EXPECT_EQ(rig.engine->Pass().m_detector.m_lBlankSamples, 55125u);
    EXPECT_EQ(rig.engine->Pass().m_detector.AnalysisMode(), 2);
    EXPECT_EQ(g_settings.Analize_SpaceTime, 5);
    EXPECT_EQ(g_settings.Send_Mark, 120);
    // The directory is not taken over from the accepted settings; the record keeps its own.
    EXPECT_EQ(g_settings.Default_directory, "");
    EXPECT_EQ(AnalysisParams.nToneMin, 60);
    // The analysis parameters are global, so accepting the defaults also takes the mode 2 minimum
    // of 60 back to 200.
    rig.engine->AcceptSettings(Settings{});
    EXPECT_EQ(AnalysisParams.nToneMin, 200);
}

TEST(EngineSettings, CommandsAreDisabledWhilePlayingReceivingOrBusy)
{
    test::EngineRig rig;
    EXPECT_TRUE(rig.engine->CanChangeSettings());
    rig.engine->SendCode("1");
    EXPECT_FALSE(rig.engine->CanChangeSettings());
    // Long enough for the one-key send to play out, after which changes are allowed again.
    rig.RunMs(1000);
    EXPECT_TRUE(rig.engine->CanChangeSettings());
    rig.engine->StartReceive();
    EXPECT_FALSE(rig.engine->CanAnalyseFile());
}

TEST(EngineTimers, PanelTimerDrawsOnceAndStops)
{
    test::EngineRig rig; // its start-up runs the initial update and 40 ms
    EXPECT_FALSE(rig.host.TimerRunning(kPanelTimer));
    // Exactly one draw shows that the timer fired and then stopped instead of repainting on every
    // tick.
    EXPECT_EQ(rig.host.lampDraws[static_cast<int>(Lamp::kDirect)], 1);
    EXPECT_EQ(rig.host.statusText, "");
}

} // namespace
} // namespace sorvel
