// The status panel as the user sees it: the lamps' colours read back from the rendered form,
// the status text box while receiving, and a screenshot of the whole window to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "FormRig.h"
#include "engine/StatusLamps.h"

namespace sorvel::test {
namespace {

QColor LampPixel(FormRig& rig, Lamp lamp)
{
    const QImage image = rig.view->grab().toImage();
    const int x = kLampX[static_cast<int>(lamp)] + kLampDiameter / 2;
    const int y = (kLampTop + kLampBottom) / 2;
    return image.pixelColor(x, y);
}

TEST(StatusLamps, ColoursFollowTheEngineState)
{
    FormRig rig;
    for (int i = 0; i < kLampCount; ++i)
        EXPECT_EQ(LampPixel(rig, static_cast<Lamp>(i)), QColor(Qt::white)) << kLampLabel[i];

    rig.Click(gui::IDC_DIRECT);
    EXPECT_EQ(LampPixel(rig, Lamp::kDirect), QColor(0, 0, 255));

    rig.CodeEdit()->setText(QStringLiteral("1"));
    rig.Click(gui::IDC_SEND);
    EXPECT_EQ(LampPixel(rig, Lamp::kPlay), QColor(255, 0, 0));
    rig.PlayMs(1000);
    EXPECT_EQ(LampPixel(rig, Lamp::kPlay), QColor(Qt::white));

    rig.Click(gui::IDC_RECEIVE);
    EXPECT_EQ(LampPixel(rig, Lamp::kRec), QColor(255, 0, 0));
    EXPECT_EQ(LampPixel(rig, Lamp::kOver), QColor(Qt::white)); // nothing was clipped yet
    rig.Click(gui::IDC_RECEIVE);
    EXPECT_EQ(LampPixel(rig, Lamp::kRec), QColor(Qt::white));
}

TEST(StatusLamps, CirclesAreFourteenPixelsWithTheirEdgeOutside)
{
    FormRig rig;
    rig.Click(gui::IDC_DIRECT);
    const QImage image = rig.view->grab().toImage();
    const QColor blue(0, 0, 255);
    // Inside the 14-pixel circle, and not beyond its bounding square.
    EXPECT_EQ(image.pixelColor(kLampX[0] + 3, 22), blue);
    EXPECT_EQ(image.pixelColor(kLampX[0] + 11, 22), blue);
    EXPECT_NE(image.pixelColor(kLampX[0] + 15, 22), blue);
    EXPECT_NE(image.pixelColor(kLampX[0] + 7, kLampTop - 1), blue);
    EXPECT_NE(image.pixelColor(kLampX[0] + 7, kLampBottom + 1), blue);
}

TEST(StatusText, ShowsTimeAndBufferWhileReceiving)
{
    FormRig rig;
    auto* status = rig.Control<QPlainTextEdit>(gui::IDC_STATUS);
    rig.Click(gui::IDC_RECEIVE);
    EXPECT_EQ(status->toPlainText(), QStringLiteral(" 0(20)sec\n 0 %"));
    rig.Click(gui::IDC_RECEIVE);
    EXPECT_EQ(status->toPlainText(), QString());
}

TEST(FormLayout, ASmallMainWindowScrollsTheFormInsteadOfMovingItsControls)
{
    FormRig rig;
    rig.frame->resize(300, 200);
    QTest::qWait(20);
    auto* scroll = rig.view->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    EXPECT_EQ(rig.Control(gui::IDC_SEND)->geometry(), gui::DialogUnits().Rect(112, 124, 42, 14));

    rig.frame->resize(700, 500);
    QTest::qWait(20);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
}

TEST(Screenshot, MainFormWithBookAndLamps)
{
    FormRig rig;
    rig.frame->resize(585, 465);
    rig.AddEntries({{"自宅", "0123456789"}, {"会社の電話番号", "*9#"}, {"Beta", "2"}});
    rig.Click(gui::IDC_DIRECT);
    rig.Click(gui::IDC_RECEIVE);
    rig.CodeEdit()->setText(QStringLiteral("0123456789*#ABCD_-"));
    QTest::qWait(20);
    const QString dir = QStringLiteral(SORVEL_BUILD_DIR "/screenshots");
    QDir().mkpath(dir);
    const QString file = dir + QStringLiteral("/main-form.png");
    EXPECT_TRUE(rig.frame->grab().save(file));
    rig.Click(gui::IDC_RECEIVE);
}

} // namespace
} // namespace sorvel::test
