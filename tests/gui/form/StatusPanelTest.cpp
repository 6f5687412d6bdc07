// SPDX-License-Identifier: GPL-3.0-or-later
// The status panel as the user sees it: the lamps' colours read back from the rendered form,
// the status text box while receiving and its text as the engine writes it, and a screenshot
// of the whole window to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QScreen>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "FormRig.h"
#include "engine/StatusLamps.h"
#include "form/StatusPanel.h"
#include "sound/WavBytes.h"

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

// The lamp as the screen shows it now, without painting anything anew (grab() would have the
// engine draw the whole panel first).
QColor ScreenLamp(FormRig& rig, Lamp lamp)
{
    QWidget* page = rig.Control(gui::IDC_SEND)->parentWidget();
    const QPoint at = page->mapTo(rig.frame.get(), QPoint(kLampX[static_cast<int>(lamp)] + kLampDiameter / 2,
                                                          (kLampTop + kLampBottom) / 2));
    return rig.frame->screen()->grabWindow(rig.frame->winId()).toImage().pixelColor(at);
}

TEST(StatusLamps, AWaveFileAnalysisLightsPlayAndGreyRecUntilItEnds)
{
    FormRig rig;
    // One second of silence.
    const QString wav = rig.scratch.filePath(QStringLiteral("quiet.wav"));
    WriteBytes(wav.toStdString(), Riff(Fmt{}.Bytes() + Chunk("data", std::string(2 * 11025, '\0'))));
    gui::FileDialog::SetResponder([wav](const gui::FileDialogRequest&) { return wav; });
    QWidget* page = rig.Control(gui::IDC_SEND)->parentWidget();
    QTRY_COMPARE(ScreenLamp(rig, Lamp::kPlay), QColor(Qt::white));

    QTest::keyClick(rig.CodeEdit(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(rig.Mode() & MODE_FILE);
    // A paint that covers only the "Direct" lamp comes first: the other lamps still show.
    page->repaint(QRect(kLampX[0], kLampTop, kLampDiameter, kLampDiameter));
    // The paints asked for so far, before the first tick of the analysis could draw.
    QCoreApplication::processEvents();
    EXPECT_EQ(ScreenLamp(rig, Lamp::kPlay), QColor(255, 0, 0));
    EXPECT_EQ(ScreenLamp(rig, Lamp::kRec), QColor(192, 192, 192));
    EXPECT_EQ(ScreenLamp(rig, Lamp::kDirect), QColor(Qt::white));

    // The file has played: "Play" goes out while the rest is analysed, then "Rec".
    rig.PlayMs(1100);
    QTRY_COMPARE(ScreenLamp(rig, Lamp::kPlay), QColor(Qt::white));
    QTRY_COMPARE_WITH_TIMEOUT(rig.Mode() & MODE_FILE, 0, 5000);
    QTRY_COMPARE(ScreenLamp(rig, Lamp::kRec), QColor(Qt::white));
    EXPECT_EQ(ScreenLamp(rig, Lamp::kBuzy), QColor(Qt::white));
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

TEST(StatusText, TheEnginesLinesShowAsLinesAndReadBackAsWritten)
{
    QWidget page;
    auto* edit = new QPlainTextEdit(&page);
    gui::StatusPanel panel([] {}, *edit, &page);
    int writes = 0;
    QObject::connect(edit, &QPlainTextEdit::textChanged, [&] { ++writes; });
    const std::string text = " 0(20)sec\r\n 0 %";

    panel.SetStatusText(text);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral(" 0(20)sec\n 0 %"));
    EXPECT_EQ(panel.StatusText(), text);
    panel.SetStatusText(text); // each tick gives the text: the box is written only when it changes
    EXPECT_EQ(writes, 1);
    panel.ResetStatusText(text); // the form's refresh puts it back whole
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(panel.StatusText(), text);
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

TEST(FormLayout, TheListFollowsTheWindowsRightAndBottomEdgesAndNothingElseMoves)
{
    FormRig rig;
    const gui::DialogUnits units;
    QWidget* page = rig.List()->parentWidget();
    // The template's margins right of and below the list, in pixels.
    const QSize formSize = units.Size(gui::kFormWidthDlu, gui::kFormHeightDlu);
    const QRect templateList = units.Rect(158, 45, 105, 93);
    const int rightMargin = formSize.width() - templateList.right();
    const int bottomMargin = formSize.height() - templateList.bottom();
    for (const QSize extra : {QSize(0, 0), QSize(250, 120), QSize(40, 300)}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2 more").arg(extra.width()).arg(extra.height()).toStdString());
        rig.frame->resize(rig.frame->sizeHint() + extra);
        QTRY_COMPARE(page->size(), formSize + extra);
        const QRect list = rig.List()->geometry();
        EXPECT_EQ(list.topLeft(), templateList.topLeft());
        EXPECT_EQ(page->width() - list.right(), rightMargin);
        EXPECT_EQ(page->height() - list.bottom(), bottomMargin);
        EXPECT_EQ(rig.Control(gui::IDC_SEND)->geometry(), units.Rect(112, 124, 42, 14));
        EXPECT_EQ(rig.CodeEdit()->geometry(), units.Rect(11, 27, 232, 12));
        EXPECT_EQ(rig.Control(gui::IDC_STATUS)->geometry(), units.Rect(221, 5, 41, 21));
    }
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
