// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor dialog as a user drives it: its template, opening and closing, the mouse's
// zoom and mode steps with the range labels they write, and the analysis button.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "engine/CDtmfEngine.h"
#include "engine/FakeEngineHost.h"
#include "monitor/MonitorImage.h"
#include "windows/monitor/CMonitorDlg.h"

namespace sorvel::gui {
namespace {

using test::CountColour;

// Sends clicks, key presses and sample blocks to a real CMonitorDlg joined to a CDtmfEngine on a
// fake host, then checks the dialog's data, the engine's prohibition flag or the painted pixels.
// The fixture builds a fresh dialog for each test; a test opens it, picks the mode with StepMode,
// hands over a block with Feed and reads the picture back with Shot. The ways of closing and the
// single clicks are tables, each run through one parameterised body. The tests share the global
// g_settings, so it is reset before the dialog is built.
const QColor kYellow{255, 255, 192};

// Resets the settings in a constructor, so that the reset can take its place in the fixture's
// member order.
struct DefaultSettings {
    DefaultSettings() { g_settings = Settings{}; }
};

// Members are built in the order they are declared: settings first, so that engine and dialog
// start from defaults, then host, engine and dialog. Destruction runs backwards, so the dialog
// goes before the engine it was given. Keep this order when adding members.
class MonitorDialog : public ::testing::Test {
  protected:
    void Click(Qt::MouseButton button, int y, Qt::KeyboardModifiers modifiers = {})
    {
        // The column is fixed because these tests tell clicks apart by row: 15 to 150 is the plot
        // band, other rows lie outside it.
        QTest::mouseClick(&dlg, button, modifiers, QPoint(200, y));
    }
    // Row 160 is below the band; inside it the same keys would zoom instead of stepping the mode.
    void StepMode() { Click(Qt::LeftButton, 160, Qt::ControlModifier | Qt::ShiftModifier); }
    QPushButton* Button(int id) { return FindControl<QPushButton>(&dlg, id); }

    // One block as the detection hands it over: the samples, then the levels of the band.
    void Feed(double amplitude, int16_t level)
    {
        const std::vector<double> samples(256, amplitude);
        std::vector<int16_t> mag(128, 0);
        // The band's end is exclusive: 26 to 96 carry the level, and 97 is passed as the end bin.
        for (int b = 26; b < 97; ++b)
            mag[static_cast<std::size_t>(b)] = level;
        // The waveform goes first, because monitor data without a block does not hold a spectrum.
        dlg.SetWaveform(samples.data(), 256);
        dlg.SetSpectrum(mag.data(), 26, 97);
    }

    QImage Shot()
    {
        QImage image(dlg.size(), QImage::Format_RGB32);
        dlg.render(&image);
        return image;
    }

    DefaultSettings settings;
    test::FakeEngineHost host;
    CDtmfEngine engine{host.Roles()};
    CMonitorDlg dlg{engine, nullptr};
};

// The label as the monitor writes it: " N      " in black on white at the given column.
bool ShowsLabel(const QImage& shot, int x, int number)
{
    // The blanks after the number belong to the compared area, so remains of a longer number can
    // show up as a mismatch when 32767 shrinks to 63.
    const QString text = QStringLiteral(" %1      ").arg(number);
    const QFont font = DialogFont();
    const QFontMetrics metrics(font);
    const QRect box(x, 153, metrics.horizontalAdvance(text), metrics.height());
    // The expected picture has the same size and format as Shot's, so the same box can be cut from
    // both and compared pixel by pixel.
    QImage expected(shot.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&expected);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    }
    return shot.copy(box) == expected.copy(box);
}

TEST_F(MonitorDialog, TemplateTextsAndIds)
{
    const DialogUnits du(DialogFont());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("録音モニタ"));
    EXPECT_EQ(dlg.objectName(), QStringLiteral("104"));
    EXPECT_EQ(dlg.width(), du.X(222));
    // The template is measured in dialog units, which follow the font, but the plot has its right
    // outline at pixel column 430, so the width must be checked against that too.
    EXPECT_GT(dlg.width(), 431); // the plot in pixels

    QPushButton* analysis = Button(139);
    QPushButton* close = Button(1);
    ASSERT_NE(analysis, nullptr);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(analysis->text(), QStringLiteral("解析禁止"));
    EXPECT_EQ(close->text(), QStringLiteral("閉じる"));
    EXPECT_EQ(analysis->x(), du.X(15));
    EXPECT_EQ(close->x(), du.X(150));
    EXPECT_EQ(analysis->y(), close->y());
    EXPECT_GT(analysis->y(), 153 + QFontMetrics(DialogFont()).height()); // below the labels
    EXPECT_LE(close->geometry().bottom(), dlg.height());

    QLabel* range = nullptr;
    // The label is looked up by its text, and the ASSERT below stops the test before a null
    // pointer is used.
    for (QLabel* label : dlg.findChildren<QLabel*>())
        if (label->text() == QStringLiteral("ﾚﾝｼﾞ"))
            range = label;
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->x(), du.X(3));
    EXPECT_EQ(range->y(), 153); // on the row of the range labels, before the first
    // The first range label starts at column 40, so the caption must end by there.
    EXPECT_LE(range->geometry().right(), 40);
}

TEST_F(MonitorDialog, OpensInWaveformModeAndKeepsTheZoomForTheRun)
{
    EXPECT_FALSE(dlg.IsOpen());
    EXPECT_FALSE(dlg.isVisible());
    dlg.Open();
    EXPECT_TRUE(dlg.IsOpen());
    EXPECT_TRUE(dlg.isVisible());
    StepMode();
    Feed(1000, 500);
    // With both layers shown, one click in the band halves both ranges; the end of the test looks
    // for these values again.
    Click(Qt::LeftButton, 80);
    EXPECT_EQ(dlg.Data().Mode(), MonitorMode::kBoth);
    EXPECT_TRUE(dlg.Data().SpectrumValid());

    dlg.Open(); // already open: nothing changes
    EXPECT_EQ(dlg.Data().Mode(), MonitorMode::kBoth);

    Button(1)->click();
    EXPECT_FALSE(dlg.IsOpen());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.Data().HasBlock());

    dlg.Open();
    EXPECT_EQ(dlg.Data().Mode(), MonitorMode::kWaveform);
    EXPECT_FALSE(dlg.Data().SpectrumValid());
    // Mode and block were reset by closing, but the halved ranges, 16383.5 each, are still there.
    EXPECT_DOUBLE_EQ(dlg.Data().WaveRange(), 32767.0 / 2);
    EXPECT_DOUBLE_EQ(dlg.Data().SpectrumRange(), 32767.0 / 2);
}

struct CloseCase {
    const char* name;
    std::function<void(CMonitorDlg&)> close;
};

class MonitorClosing : public MonitorDialog, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(MonitorClosing, LiftsTheProhibitionAndReleasesTheBlock)
{
    dlg.Open();
    Feed(1000, 500);
    Button(139)->click();
    ASSERT_TRUE(engine.NoAnalysis());
    // The wish is set before closing, so the check below proves that closing leaves it alone while
    // it clears the prohibition.
    engine.SetMonitorWanted(true);

    GetParam().close(dlg);
    EXPECT_FALSE(dlg.IsOpen());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(engine.NoAnalysis());
    EXPECT_FALSE(dlg.Data().HasBlock());
    EXPECT_TRUE(engine.MonitorWanted()); // it opens again at the next reception start

    // The button's text has to return to its first state along with the engine's flag, or the next
    // click would do the opposite of what it says.
    dlg.Open();
    EXPECT_EQ(Button(139)->text(), QStringLiteral("解析禁止"));
}

// The lambdas call FindControl directly, since the fixture's Button is a protected member they
// cannot reach. The last argument turns the case name into the test's suffix, so names must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Ways, MonitorClosing,
    ::testing::Values(CloseCase{"CloseButton",
                                [](CMonitorDlg& d) { FindControl<QPushButton>(&d, 1)->click(); }},
                      CloseCase{"Escape", [](CMonitorDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
                      CloseCase{"TitleBar", [](CMonitorDlg& d) { d.close(); }},
                      CloseCase{"ByTheForm", [](CMonitorDlg& d) { d.Close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The text names what the next click will do, not the present state: while analysis is prohibited
// it offers to start it.
TEST_F(MonitorDialog, AnalysisButtonTogglesTheProhibition)
{
    dlg.Open();
    QPushButton* button = Button(139);
    button->click();
    EXPECT_TRUE(engine.NoAnalysis());
    EXPECT_EQ(button->text(), QStringLiteral("解析開始"));
    button->click();
    EXPECT_FALSE(engine.NoAnalysis());
    EXPECT_EQ(button->text(), QStringLiteral("解析禁止"));
}

// One click and the state expected after it; modeSteps is how often the mode is stepped
// beforehand, 0 for the waveform, 1 for both, 2 for the spectrum.
struct MouseCase {
    const char* name;
    int modeSteps;
    Qt::MouseButton button;
    int y;
    Qt::KeyboardModifiers modifiers;
    double waveRange;
    double spectrumRange;
    MonitorMode mode;
};

class MonitorMouse : public MonitorDialog, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(MonitorMouse, ZoomsInTheBandAndStepsTheModeOutsideIt)
{
    const MouseCase& c = GetParam();
    dlg.Open();
    for (int i = 0; i < c.modeSteps; ++i)
        StepMode();
    Click(c.button, c.y, c.modifiers);
    EXPECT_DOUBLE_EQ(dlg.Data().WaveRange(), c.waveRange);
    EXPECT_DOUBLE_EQ(dlg.Data().SpectrumRange(), c.spectrumRange);
    EXPECT_EQ(dlg.Data().Mode(), c.mode);
}

constexpr double kFull = 32767.0;
constexpr double kHalf = 32767.0 / 2;
const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
using M = MonitorMode;

// Rows 14 and 151 sit just outside the band and 15 and 150 just inside, which pins both edges. A
// zoom changes the ranges of the layers on show: with the spectrum alone, one left click gives
// 32767 for the waveform and 16383.5 for the spectrum.
INSTANTIATE_TEST_SUITE_P(
    Clicks, MonitorMouse,
    ::testing::Values(
        MouseCase{"LeftAtTheTopOfTheBand", 0, Qt::LeftButton, 15, {}, kHalf, kFull, M::kWaveform},
        MouseCase{"LeftAtTheBottomOfTheBand", 0, Qt::LeftButton, 150, {}, kHalf, kFull, M::kWaveform},
        MouseCase{"LeftAboveTheBand", 0, Qt::LeftButton, 14, {}, kFull, kFull, M::kWaveform},
        MouseCase{"LeftBelowTheBand", 0, Qt::LeftButton, 151, {}, kFull, kFull, M::kWaveform},
        MouseCase{"CtrlShiftAtRow10", 0, Qt::LeftButton, 10, kCtrlShift, kFull, kFull, M::kBoth},
        MouseCase{"CtrlShiftAtRow160", 1, Qt::LeftButton, 160, kCtrlShift, kFull, kFull, M::kSpectrum},
        MouseCase{"CtrlShiftFromSpectrum", 2, Qt::LeftButton, 160, kCtrlShift, kFull, kFull, M::kWaveform},
        MouseCase{"CtrlAloneStepsNothing", 0, Qt::LeftButton, 160, Qt::ControlModifier, kFull, kFull,
                  M::kWaveform},
        MouseCase{"CtrlShiftInTheBandZooms", 0, Qt::LeftButton, 80, kCtrlShift, kHalf, kFull, M::kWaveform},
        MouseCase{"RightCtrlShiftStepsNothing", 0, Qt::RightButton, 160, kCtrlShift, kFull, kFull,
                  M::kWaveform},
        MouseCase{"RightAtFullRange", 0, Qt::RightButton, 80, {}, kFull, kFull, M::kWaveform},
        MouseCase{"LeftWithBoth", 1, Qt::LeftButton, 80, {}, kHalf, kHalf, M::kBoth},
        MouseCase{"LeftWithSpectrumOnly", 2, Qt::LeftButton, 80, {}, kFull, kHalf, M::kSpectrum}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonitorDialog, ZoomStepsAndTheirLabels)
{
    dlg.Open();
    StepMode(); // both scales move together
    Feed(0, 0);
    // Labels drop the fraction of 32767 / 2^n: the first click gives 16383.5, shown as 16383, and
    // the ninth 63.998, shown as 63. The tenth changes nothing, as the zoom has reached its limit.
    const int in[] = {16383, 8191, 4095, 2047, 1023, 511, 255, 127, 63, 63};
    // The way back shows that the range itself is kept with its fraction: doubling the label 63
    // would give 126, but 127 is expected. The last click stays at 32767.
    const int out[] = {127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767, 32767};
    ASSERT_TRUE(ShowsLabel(Shot(), 40, 32767));
    ASSERT_TRUE(ShowsLabel(Shot(), 200, 32767));
    for (int label : in) {
        Click(Qt::LeftButton, 80);
        const QImage shot = Shot();
        EXPECT_TRUE(ShowsLabel(shot, 40, label)) << label;
        EXPECT_TRUE(ShowsLabel(shot, 200, label)) << label;
    }
    EXPECT_DOUBLE_EQ(dlg.Data().WaveRange(), 32767.0 / 512);
    for (int label : out) {
        Click(Qt::RightButton, 80);
        const QImage shot = Shot();
        EXPECT_TRUE(ShowsLabel(shot, 40, label)) << label;
        EXPECT_TRUE(ShowsLabel(shot, 200, label)) << label;
    }
    // An exact comparison works here because halving and doubling a double by these steps loses no
    // bits.
    EXPECT_EQ(dlg.Data().WaveRange(), 32767.0);
    EXPECT_FALSE(ShowsLabel(Shot(), 40, 32766)); // the check does tell labels apart
}

TEST_F(MonitorDialog, ADoubleClickZoomsLikeTwoClicks)
{
    dlg.Open();
    // The double clicks go to the native window handle, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // Qt reports the second press of a double click as a separate event type; a dialog that
    // handled plain presses alone would end at half the range, not a quarter.
    QTest::mouseDClick(dlg.windowHandle(), Qt::LeftButton, {}, QPoint(200, 80));
    EXPECT_DOUBLE_EQ(dlg.Data().WaveRange(), 32767.0 / 4);
    QTest::mouseDClick(dlg.windowHandle(), Qt::RightButton, {}, QPoint(200, 80));
    EXPECT_DOUBLE_EQ(dlg.Data().WaveRange(), 32767.0);
}

TEST_F(MonitorDialog, AStepWithoutSpectrumLeavesOnlyTheWaveformUntilTheNextRedraw)
{
    dlg.Open();
    StepMode();
    // Level 3000 lifts the trace about 12 rows at full range, well into the counted area.
    Feed(1000, 3000);
    EXPECT_GT(CountColour(Shot(), QRect(16, 16, 414, 134), kYellow), 0);
    // Analysis prohibited: the detection stops after the waveform.
    const std::vector<double> samples(256, -1000.0);
    // The block has the same length as the one before, so the spectrum stays held although its
    // trace is not painted.
    dlg.SetWaveform(samples.data(), 256);
    EXPECT_EQ(CountColour(Shot(), QRect(16, 16, 414, 134), kYellow), 0);
    // Any click draws both layers again, with the spectrum held from before.
    Click(Qt::LeftButton, 170);
    // Row 170 is outside the band and no modifier is down, so neither range nor mode moves; the
    // trace is back through the redraw alone.
    EXPECT_GT(CountColour(Shot(), QRect(16, 16, 414, 134), kYellow), 0);
}

} // namespace
} // namespace sorvel::gui
