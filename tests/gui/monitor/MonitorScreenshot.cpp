// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor on a real X server while a code is received from the simulated device, with
// both layers shown: saved as screenshots/monitor.png in the build tree for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <algorithm>

#include "engine/TestSignal.h"
#include "monitor/MonitorImage.h"
#include "monitor/MonitorRig.h"
#include "shell/DialogColours.h"

namespace sorvel::gui {
namespace {

using test::CountColour;
using test::MonitorRig;
using test::TestSignal;

int StrongestLevel(const MonitorData& data)
{
    int strongest = 0;
    for (int b = data.FirstBin(); b < data.EndBin(); ++b)
        strongest = std::max(strongest, static_cast<int>(data.Level(b)));
    return strongest;
}

TEST(MonitorScreenshot, WhileACodeIsReceived)
{
    ApplyDialogColours(); // as the program does at start-up
    MonitorRig rig;
    rig.engine->SetMonitorWanted(true);
    rig.sim.SetInputSignal(TestSignal().Silence(300).Code("0123", 400, 150, 7000).Silence(1000).Samples());
    rig.engine->StartReceive();
    ASSERT_TRUE(rig.monitor->IsOpen());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.monitor.get()));
    // Both layers, one zoom step in.
    QTest::mouseClick(rig.monitor.get(), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier,
                      QPoint(200, 165));
    QTest::mouseClick(rig.monitor.get(), Qt::LeftButton, {}, QPoint(200, 80));

    // Stop inside the third key's tone, with two keys already received.
    ASSERT_TRUE(rig.RunUntil(
        [&] { return rig.engine->Code().size() >= 2 && StrongestLevel(rig.monitor->Data()) > 2000; }, 5000));
    QCoreApplication::processEvents();

    const QImage shot = rig.monitor->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString dir = QStringLiteral(SORVEL_BUILD_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(shot.save(dir + QStringLiteral("/monitor.png")));
    EXPECT_GT(CountColour(shot, QRect(16, 16, 414, 134), QColor(255, 255, 255)), 0);
    EXPECT_GT(CountColour(shot, QRect(16, 16, 414, 134), QColor(255, 255, 192)), 0);
    EXPECT_GT(CountColour(shot, QRect(16, 16, 414, 1), QColor(0, 0, 255)), 0);
    rig.engine->StartReceive(); // stops
}

} // namespace
} // namespace sorvel::gui
