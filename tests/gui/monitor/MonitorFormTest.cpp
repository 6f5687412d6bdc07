// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor on the real main form: the button "ﾓﾆﾀ" and Alt+M open and close it, a window
// closed with its own button stays wanted and reception start opens it again.
#include <gtest/gtest.h>

#include "form/FormRig.h"
#include "windows/monitor/CMonitorDlg.h"

namespace sorvel::test {
namespace {

gui::CMonitorDlg* Monitor(const FormRig& rig)
{
    return rig.view->findChild<gui::CMonitorDlg*>();
}

void CloseWithItsOwnButton(const FormRig& rig)
{
    gui::FindControl<QPushButton>(Monitor(rig), 1)->click();
}

TEST(MonitorOnTheForm, TheMonitorButtonOpensAndClosesIt)
{
    FormRig rig;
    ASSERT_NE(Monitor(rig), nullptr);
    EXPECT_FALSE(Monitor(rig)->isVisible());
    rig.Click(gui::IDC_MONITOR);
    EXPECT_TRUE(Monitor(rig)->IsOpen());
    EXPECT_TRUE(Monitor(rig)->isVisible());
    EXPECT_TRUE(rig.view->Engine().MonitorWanted());
    rig.Click(gui::IDC_MONITOR);
    EXPECT_FALSE(Monitor(rig)->isVisible());
    EXPECT_FALSE(rig.view->Engine().MonitorWanted());

    rig.Key(rig.CodeEdit(), Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(Monitor(rig)->isVisible());
    rig.Key(rig.CodeEdit(), Qt::Key_M, Qt::AltModifier);
    EXPECT_FALSE(Monitor(rig)->isVisible());
}

TEST(MonitorOnTheForm, ClosedWithItsOwnButtonItOpensAgainAtReceptionStart)
{
    FormRig rig;
    rig.Click(gui::IDC_MONITOR);
    CloseWithItsOwnButton(rig);
    EXPECT_FALSE(Monitor(rig)->isVisible());
    EXPECT_TRUE(rig.view->Engine().MonitorWanted());

    rig.Click(gui::IDC_RECEIVE);
    EXPECT_TRUE(Monitor(rig)->isVisible());
    rig.Click(gui::IDC_RECEIVE); // stops
    EXPECT_TRUE(Monitor(rig)->isVisible());

    // Closed again, the monitor button opens it (the stale wish is dropped first).
    CloseWithItsOwnButton(rig);
    rig.Click(gui::IDC_MONITOR);
    EXPECT_TRUE(Monitor(rig)->isVisible());
    EXPECT_TRUE(rig.view->Engine().MonitorWanted());
}

TEST(MonitorOnTheForm, ClosingByTheFormLiftsTheProhibition)
{
    FormRig rig;
    rig.Click(gui::IDC_MONITOR);
    gui::FindControl<QPushButton>(Monitor(rig), 139)->click();
    EXPECT_TRUE(rig.view->Engine().NoAnalysis());
    rig.Click(gui::IDC_MONITOR);
    EXPECT_FALSE(rig.view->Engine().NoAnalysis());
}

TEST(MonitorOnTheForm, WithoutTheMonitorWantedReceptionLeavesItClosed)
{
    FormRig rig;
    rig.Click(gui::IDC_RECEIVE);
    EXPECT_FALSE(Monitor(rig)->isVisible());
    rig.Click(gui::IDC_RECEIVE);
}

} // namespace
} // namespace sorvel::test
