// SPDX-License-Identifier: GPL-3.0-or-later
// A reception on the simulated device with the monitor wanted: the monitor opens at the
// reception start and follows the analysed blocks; with analysis prohibited the waveform
// still moves but no code is detected, and closing the monitor lifts the prohibition.
#include <gtest/gtest.h>

#include <QPushButton>

#include "engine/TestSignal.h"
#include "monitor/MonitorImage.h"
#include "monitor/MonitorRig.h"

namespace sorvel::gui {
namespace {

using test::CountColour;
using test::MonitorRig;
using test::TestSignal;

const QColor kWhite{255, 255, 255};

TEST(MonitorReception, OpensAtReceptionStartAndFollowsTheBlocks)
{
    MonitorRig rig;
    rig.engine->SetMonitorWanted(true);
    rig.sim.SetInputSignal(TestSignal().Silence(300).Code("159", 150, 150).Silence(1000).Samples());
    rig.engine->StartReceive();
    ASSERT_TRUE(rig.monitor->IsOpen());
    ASSERT_TRUE(rig.RunUntil([&] { return rig.engine->Code() == "159"; }, 5000));
    EXPECT_EQ(rig.monitor->Data().Count(), 256);
    EXPECT_GT(rig.host.waveforms, 20);

    QImage shot(rig.monitor->size(), QImage::Format_RGB32);
    rig.monitor->render(&shot);
    EXPECT_GT(CountColour(shot, QRect(16, 16, 414, 134), kWhite), 0);
    rig.engine->StartReceive(); // stops
}

TEST(MonitorReception, ProhibitedAnalysisDetectsNothingUntilTheMonitorCloses)
{
    MonitorRig rig;
    rig.engine->SetMonitorWanted(true);
    rig.monitor->Open();
    FindControl<QPushButton>(rig.monitor.get(), 139)->click();
    ASSERT_TRUE(rig.engine->NoAnalysis());

    rig.sim.SetInputSignal(TestSignal().Silence(300).Code("24", 150, 150).Silence(600).Samples());
    rig.engine->StartReceive();
    rig.RunMs(1500);
    EXPECT_EQ(rig.engine->Code(), "");
    EXPECT_GT(rig.host.waveforms, 4); // the blocks of both keys
    EXPECT_EQ(rig.host.spectra, 0);
    rig.engine->StartReceive(); // stops
    EXPECT_TRUE(rig.engine->History().empty());

    // Closed with its own button: analysis resumes and the next reception reopens it.
    FindControl<QPushButton>(rig.monitor.get(), 1)->click();
    EXPECT_FALSE(rig.engine->NoAnalysis());
    rig.sim.SetInputSignal(TestSignal().Silence(300).Code("24", 150, 150).Silence(600).Samples());
    rig.engine->StartReceive();
    EXPECT_TRUE(rig.monitor->IsOpen());
    EXPECT_TRUE(rig.RunUntil([&] { return rig.engine->Code() == "24"; }, 3000));
    EXPECT_GT(rig.host.spectra, 0);
    rig.engine->StartReceive();
}

} // namespace
} // namespace sorvel::gui
