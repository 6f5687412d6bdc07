// SPDX-License-Identifier: GPL-3.0-or-later
// F1 opens the help page of the window it is pressed in, on the pages the build ships; the
// contents command of the help menu still opens the contents.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QTextBrowser>

#include "FormRig.h"
#include "windows/help/HelpWindow.h"

namespace sorvel::test {
namespace {

// The page the visible help window shows, without its directory; empty when none is open.
QString ShownHelpPage()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* help = qobject_cast<gui::HelpWindow*>(widget);
        if (help != nullptr && help->isVisible())
            return QFileInfo(help->Browser()->source().toLocalFile()).completeBaseName();
    }
    return {};
}

QWidget* TopLevelById(int id)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QString::number(id) && widget->isVisible())
            return widget;
    return nullptr;
}

bool OwnedBy(const QWidget& window, const QWidget& owner)
{
    for (const QWidget* parent = window.parentWidget(); parent != nullptr; parent = parent->parentWidget())
        if (parent == &owner)
            return true;
    return false;
}

void PressF1In(QWidget& window)
{
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget* target = window.focusWidget() != nullptr ? window.focusWidget() : &window;
    QTest::keyClick(target, Qt::Key_F1);
}

enum class Opens { kModal, kModeless };

struct HelpCase {
    const char* name;
    int command; // opens the window
    Opens opens;
    int windowId; // the modeless window's resource id
    const char* page;
};

class HelpKey : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpKey, OpensThePageOfTheWindowItIsPressedIn)
{
    const HelpCase& c = GetParam();
    FormRig rig;
    rig.AddEntries({{"Office", "123"}});
    rig.SelectListItem(0);
    QString shown;
    if (c.opens == Opens::kModal) {
        ModalAnswer answer([&](QDialog& dialog) {
            PressF1In(dialog);
            shown = ShownHelpPage(); // the help window goes with a modal dialog
            dialog.reject();
        });
        rig.view->OnCommand(c.command);
        EXPECT_EQ(answer.Answered(), 1);
    } else {
        rig.view->OnCommand(c.command);
        QWidget* window = TopLevelById(c.windowId);
        ASSERT_NE(window, nullptr);
        PressF1In(*window);
        shown = ShownHelpPage();
    }
    EXPECT_EQ(shown.toStdString(), c.page);
    EXPECT_TRUE(rig.messages.Shown().empty()) << "the help pages were not found";
}

INSTANTIATE_TEST_SUITE_P(
    Windows, HelpKey,
    ::testing::Values(HelpCase{"Settings", gui::ID_SETUP, Opens::kModal, 0, "settings"},
                      HelpCase{"Entry", gui::ID_ADD, Opens::kModal, 0, "entry"},
                      HelpCase{"EntryEdit", gui::ID_MODIFY, Opens::kModal, 0, "entry"},
                      HelpCase{"CodeWindow", gui::ID_CODE_WINDOW, Opens::kModal, 0, "codewindow"},
                      HelpCase{"Browser", gui::ID_VOICE_BROWSER, Opens::kModal, 0, "browser"},
                      HelpCase{"About", gui::ID_APP_ABOUT, Opens::kModal, 0, "about"},
                      HelpCase{"History", gui::ID_HISTORY, Opens::kModeless, 105, "history"},
                      HelpCase{"Monitor", gui::ID_MONITOR, Opens::kModeless, 104, "monitor"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HelpKeyMainForm, F1ShowsTheMainFormAndTheMenuTheContents)
{
    FormRig rig;
    PressF1In(*rig.frame);
    EXPECT_EQ(ShownHelpPage().toStdString(), "mainform");
    rig.view->OnCommand(gui::ID_HELP_INDEX);
    EXPECT_EQ(ShownHelpPage().toStdString(), "index");
    EXPECT_TRUE(rig.messages.Shown().empty());
}

// A help window opened from the main form must not stay behind a modal dialog's modality:
// F1 there shows the page in a window the user can reach.
TEST(HelpKeyMainForm, AHelpWindowAlreadyOpenComesToTheModalDialog)
{
    FormRig rig;
    PressF1In(*rig.frame);
    ASSERT_EQ(ShownHelpPage().toStdString(), "mainform");
    QString shown;
    bool reachable = false;
    ModalAnswer answer([&](QDialog& dialog) {
        PressF1In(dialog);
        shown = ShownHelpPage();
        // Only the modal dialog's own windows take input while it is up.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* help = qobject_cast<gui::HelpWindow*>(widget); help && help->isVisible())
                reachable = OwnedBy(*help, dialog);
        dialog.reject();
    });
    rig.view->OnCommand(gui::ID_SETUP);
    EXPECT_EQ(shown.toStdString(), "settings");
    EXPECT_TRUE(reachable);
    // And it stays open when the dialog has gone.
    EXPECT_EQ(ShownHelpPage().toStdString(), "settings");
}

TEST(HelpKeyMainForm, HelpAskedForInADialogStaysOpenAfterIt)
{
    FormRig rig;
    ModalAnswer answer([](QDialog& dialog) {
        PressF1In(dialog);
        dialog.reject();
    });
    rig.view->OnCommand(gui::ID_ADD);
    ASSERT_EQ(answer.Answered(), 1);
    EXPECT_EQ(ShownHelpPage().toStdString(), "entry");
    PressF1In(*rig.frame); // the same window, with the main form's page
    EXPECT_EQ(ShownHelpPage().toStdString(), "mainform");
}

TEST(HelpKeyMainForm, HelpAskedForInTheHistoryWindowStaysWhenItCloses)
{
    FormRig rig;
    rig.view->OnCommand(gui::ID_HISTORY);
    QWidget* history = TopLevelById(105);
    ASSERT_NE(history, nullptr);
    PressF1In(*history);
    ASSERT_EQ(ShownHelpPage().toStdString(), "history");
    QTest::mouseClick(gui::FindControl<QPushButton>(history, 1), Qt::LeftButton);
    ASSERT_FALSE(history->isVisible());
    EXPECT_EQ(ShownHelpPage().toStdString(), "history");
}

} // namespace
} // namespace sorvel::test
