// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds in every window, read through the Qt accessibility tree: every
// control has a name, the abbreviated buttons explain themselves, and the status panel tells
// its lamps and its time/buffer text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "FormRig.h"
#include "windows/browser/CVoiceBrowserDlg.h"
#include "windows/dialogs/CAboutDlg.h"
#include "windows/dialogs/CCodeDlg.h"
#include "windows/dialogs/CEntryDlg.h"
#include "windows/dialogs/CEntryEditDlg.h"
#include "windows/dialogs/CSetupDlg.h"
#include "windows/help/HelpWindow.h"
#include "windows/history/CHistoryDlg.h"
#include "windows/monitor/CMonitorDlg.h"

namespace sorvel::test {
namespace {

// Asks Qt's accessibility interface of real widgets for names and descriptions and compares them
// with the expected texts. AccessibleText does the asking and returns an empty string for an
// object without an interface, so a missing interface fails like a missing name. Unnamed walks a
// window's widgets with IsControl as its filter and returns those without a name. The button and
// status panel tests query single widgets of a FormRig, the latter again after clicks have changed
// the lamps.
QString AccessibleText(QObject* object, QAccessible::Text kind)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface != nullptr ? iface->text(kind) : QString();
}

// Decides by type, subclasses included. Plain container widgets fall through, so they may stay
// unnamed; labels count as controls.
bool IsControl(QWidget* widget)
{
    return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
           qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QTextEdit*>(widget) ||
           qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QComboBox*>(widget) ||
           qobject_cast<QLabel*>(widget);
}

// The controls of the window that a screen reader would find without a name; not those of
// its own windows (a drop-down's list) nor those hidden for good (the menu bar's overflow).
std::vector<std::string> Unnamed(QWidget& window)
{
    std::vector<std::string> unnamed;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // findChildren goes down through all levels, so for the main form it can also return the
        // contents of child dialogs, which the window() test drops. isVisibleTo, unlike isVisible,
        // works for a window that has not been shown, as long as the widget itself is not hidden.
        if (widget->window() != &window || !widget->isVisibleTo(&window) || !IsControl(widget))
            continue;
        // A name of nothing but spaces counts as missing.
        if (AccessibleText(widget, QAccessible::Name).trimmed().isEmpty())
            unnamed.push_back(widget->metaObject()->className() + std::string(" ") +
                              widget->objectName().toStdString());
    }
    return unnamed;
}

TEST(Accessibility, EveryControlOfEveryWindowHasAName)
{
    FormRig rig;
    EXPECT_THAT(Unnamed(*rig.frame), ::testing::IsEmpty()) << "main form";

    // The monitor and history windows come into being through their buttons, so these clicks must
    // precede the findChild calls.
    rig.Click(gui::IDC_MONITOR);
    rig.Click(gui::IDC_HISTORY);
    auto* monitor = rig.view->findChild<gui::CMonitorDlg*>();
    auto* history = rig.view->findChild<gui::CHistoryDlg*>();
    ASSERT_NE(monitor, nullptr);
    ASSERT_NE(history, nullptr);
    EXPECT_THAT(Unnamed(*monitor), ::testing::IsEmpty()) << "monitor";
    EXPECT_THAT(Unnamed(*history), ::testing::IsEmpty()) << "history";
    EXPECT_FALSE(AccessibleText(monitor, QAccessible::Description).isEmpty()); // its plot

    // These dialogs live on the stack although the frame is their parent. They are declared after
    // rig and so destroyed before it; in the other order the frame would delete its children,
    // which were never allocated on the heap.
    gui::CEntryDlg entry(rig.frame.get());
    gui::CEntryEditDlg entryEdit(rig.frame.get());
    gui::CCodeDlg code(rig.frame.get());
    gui::CSetupDlg setup(Settings{}, rig.frame.get());
    gui::CAboutDlg about(rig.frame.get());
    gui::CVoiceBrowserDlg browser(rig.frame.get());
    gui::HelpWindow help(QStringLiteral(SORVEL_SOURCE_DIR "/help"), rig.frame.get());
    // The element type is spelled out because the addresses have seven different types and nothing
    // could be deduced from them.
    for (QWidget* window : std::initializer_list<QWidget*>{&entry, &entryEdit, &code, &setup, &about, &browser, &help})
        EXPECT_THAT(Unnamed(*window), ::testing::IsEmpty()) << window->windowTitle().toStdString();

    // Names a user can tell apart, not only non-empty ones.
    EXPECT_EQ(AccessibleText(gui::FindControl(&setup, 127), QAccessible::Name), QStringLiteral("送信／ﾏｰｸ時間"));
    EXPECT_EQ(AccessibleText(gui::FindControl(&entry, 125), QAccessible::Name), QStringLiteral("タイトル"));
    EXPECT_EQ(AccessibleText(rig.CodeEdit(), QAccessible::Name), QStringLiteral("送受信コード"));
    EXPECT_EQ(AccessibleText(rig.List(), QAccessible::Name), QStringLiteral("番号帳"));
}

struct Abbreviation {
    const char* name;
    int id;
    const char* accessibleName;
};

class AbbreviatedButton : public ::testing::TestWithParam<Abbreviation> {};

TEST_P(AbbreviatedButton, IsNamedInFullAndHasAJapaneseTooltip)
{
    FormRig rig;
    QWidget* button = rig.Control(GetParam().id);
    EXPECT_EQ(AccessibleText(button, QAccessible::Name), QString::fromUtf8(GetParam().accessibleName));
    const QString tip = button->toolTip();
    EXPECT_FALSE(tip.isEmpty());
    // From 0x3000 upward lie the kana and kanji, so a tooltip in Latin letters alone fails.
    EXPECT_TRUE(std::any_of(tip.begin(), tip.end(), [](QChar c) { return c.unicode() >= 0x3000; }))
        << tip.toStdString();
    // The description has to equal the tooltip, so that a screen reader gives the same explanation
    // as the mouse pointer.
    EXPECT_EQ(AccessibleText(button, QAccessible::Description), tip);
}

INSTANTIATE_TEST_SUITE_P(Form, AbbreviatedButton,
                         ::testing::Values(Abbreviation{"exp", gui::IDC_EXP, "拡張窓"},
                                           Abbreviation{"monitor", gui::IDC_MONITOR, "録音モニタ"},
                                           Abbreviation{"direct", gui::IDC_DIRECT, "ダイレクト"},
                                           Abbreviation{"set", gui::IDC_SET, "セット"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows one panel through idle, direct with reception, and reception ended, comparing the full
// description each time.
TEST(Accessibility, TheStatusPanelTellsItsLampsAndTheTimeAndBuffer)
{
    FormRig rig;
    QWidget* panel = nullptr;
    // The panel is found by its accessible name, so the test does not depend on its class; a
    // renamed panel ends at the ASSERT below.
    for (QWidget* widget : rig.view->findChildren<QWidget*>())
        if (AccessibleText(widget, QAccessible::Name) == QStringLiteral("状態表示"))
            panel = widget;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(AccessibleText(panel, QAccessible::Description),
              QStringLiteral("Direct 消灯、Play 消灯、Rec 消灯、Buzy 消灯、Over 消灯、Time: 、Buffer: "));

    rig.Click(gui::IDC_DIRECT);
    rig.Click(gui::IDC_RECEIVE);
    EXPECT_EQ(AccessibleText(panel, QAccessible::Description),
              QStringLiteral("Direct 点灯(青)、Play 消灯、Rec 点灯(赤)、Buzy 消灯、Over 消灯、Time: 0(20)sec、Buffer: 0 %"));
    // The second click on the same button ends the reception. The Rec lamp goes out and the time
    // and buffer texts empty again, but Direct stays lit because that mode outlasts the reception.
    rig.Click(gui::IDC_RECEIVE);
    EXPECT_EQ(AccessibleText(panel, QAccessible::Description),
              QStringLiteral("Direct 点灯(青)、Play 消灯、Rec 消灯、Buzy 消灯、Over 消灯、Time: 、Buffer: "));
}

} // namespace
} // namespace sorvel::test
