// SPDX-License-Identifier: GPL-3.0-or-later
// Which commands the engine's state greys or ignores, the form's byte limits on reading the
// code and opening the code window, and the clipboard commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>

#include "FormRig.h"
#include "res/FormCommands.h"
#include "res/MainMenu.h"
#include "windows/dialogs/CCodeDlg.h"

namespace sorvel::test {
namespace {

// The menu item's enabled state as the menu shows it when it opens.
bool ShownEnabled(FormRig& rig, int id)
{
    // Looks one level deep, through the items directly in each top-level menu, and expects every
    // title to own a menu. The id must not be 0, since an item without data, such as a separator,
    // also reads as 0.
    for (QAction* menuAction : rig.frame->menuBar()->actions()) {
        QMenu* menu = menuAction->menu();
        for (QAction* item : menu->actions()) {
            if (item->data().toInt() == id) {
                // No menu is really opened here, so the signal is sent by hand to let its handlers
                // run before the state is read.
                emit menu->aboutToShow();
                return item->isEnabled();
            }
        }
    }
    // The search goes on to return false, so a caller expecting a grey item would agree with it;
    // the recorded failure still makes the test fail.
    ADD_FAILURE() << "no menu item " << id;
    return false;
}

// How often the grey commands reached their dialogs, pressed by accelerator.
struct Reached {
    int fileDialogs = 0;
    int modalDialogs = 0;
};

Reached PressGreyCommands(FormRig& rig)
{
    Reached reached;
    gui::FileDialog::SetResponder([&](const gui::FileDialogRequest&) {
        ++reached.fileDialogs;
        // An empty name counts as a cancelled file dialog, so counting the request does not start
        // an analysis.
        return QString();
    });
    ModalAnswer answer(Cancel);
    QTest::keyClick(rig.CodeEdit(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(rig.CodeEdit(), Qt::Key_M, Qt::ControlModifier);
    // The answer polls every 5 ms, so this wait gives it several chances to find a dialog before
    // the count is read.
    QTest::qWait(20);
    reached.modalDialogs = answer.Answered();
    return reached;
}

enum class Busy { kSending, kReceiving, kIdleAfterSend };

class GreyCommands : public ::testing::TestWithParam<Busy> {};

TEST_P(GreyCommands, SettingsAndAnalysisFollowTheEngineState)
{
    FormRig rig;
    rig.CodeEdit()->setText(QStringLiteral("123"));
    rig.CodeEdit()->setFocus();
    if (GetParam() == Busy::kReceiving) {
        rig.Click(gui::IDC_RECEIVE);
    } else {
        rig.Click(gui::IDC_SEND);
        // Moves the simulated devices on by 2000 ms, enough to play out the three characters, so
        // that the engine is idle again. In the sending case the clock stays put and the code is
        // still playing.
        if (GetParam() == Busy::kIdleAfterSend)
            rig.PlayMs(2000);
    }
    const bool idle = GetParam() == Busy::kIdleAfterSend;
    EXPECT_EQ(ShownEnabled(rig, gui::ID_SETUP), idle);
    EXPECT_EQ(ShownEnabled(rig, gui::ID_ANALYSE_WAVE), idle);
    // These two commands stay available in all three states, which shows that the engine greys
    // chosen items and not whole menus.
    EXPECT_TRUE(ShownEnabled(rig, gui::ID_VOICE_BROWSER));
    EXPECT_TRUE(ShownEnabled(rig, gui::ID_COPY_ALL));
    // The menu state alone does not prove that a key press is ignored, so the same two commands
    // are also pressed as accelerators: no dialog while busy, one of each when idle.
    const Reached reached = PressGreyCommands(rig);
    EXPECT_EQ(reached.fileDialogs, idle ? 1 : 0);
    EXPECT_EQ(reached.modalDialogs, idle ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(States, GreyCommands,
                         ::testing::Values(Busy::kSending, Busy::kReceiving, Busy::kIdleAfterSend),
                         [](const auto& info) {
                             switch (info.param) {
                             case Busy::kSending: return "sending";
                             case Busy::kReceiving: return "receiving";
                             default: return "idle_after_send";
                             }
                         });

struct AcceleratorCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    uint16_t mode;       // flags the command sets
    int dialogs;         // modal dialogs it opens
    const char* message; // the message it shows, or null
};

class AcceleratorRuns : public ::testing::TestWithParam<AcceleratorCase> {};

TEST_P(AcceleratorRuns, ItsCommandFromTheCodeEdit)
{
    const AcceleratorCase& c = GetParam();
    FormRig rig;
    rig.CodeEdit()->setText(QStringLiteral("1"));
    rig.CodeEdit()->setFocus();
    ModalAnswer answer(Cancel);
    QTest::keyClick(rig.CodeEdit(), c.key, c.modifiers);
    QTest::qWait(20);
    // Looks just at the flags named by the case; others may be set as well. With a mode of 0 this
    // holds for any state, so those cases rest on the dialog count and the message.
    EXPECT_EQ(rig.Mode() & c.mode, c.mode);
    EXPECT_EQ(answer.Answered(), c.dialogs);
    if (c.message == nullptr) {
        // Message boxes go to the recorder and are not counted as dialogs, so a case without a
        // message has to prove that none came up unasked.
        EXPECT_TRUE(rig.messages.Shown().empty());
    } else {
        ASSERT_EQ(rig.messages.Shown().size(), 1u);
        EXPECT_EQ(rig.messages.Shown()[0].text, QString::fromUtf8(c.message));
    }
}

constexpr Qt::KeyboardModifiers kAlt{Qt::AltModifier};

// Nothing is selected in the list, so delete and modify answer with a message and open no dialog.
// The insert and settings cases open one dialog each, which is cancelled at once.
INSTANTIATE_TEST_SUITE_P(
    Keys, AcceleratorRuns,
    ::testing::Values(
        AcceleratorCase{"alt_r_receives", Qt::Key_R, kAlt, MODE_RECEIVE, 0, nullptr},
        AcceleratorCase{"alt_s_sends", Qt::Key_S, kAlt, MODE_PLAY, 0, nullptr},
        AcceleratorCase{"alt_d_direct", Qt::Key_D, kAlt, MODE_DIRECT, 0, nullptr},
        AcceleratorCase{"alt_insert_adds", Qt::Key_Insert, kAlt, 0, 1, nullptr},
        AcceleratorCase{"alt_delete_deletes", Qt::Key_Delete, kAlt, 0, 0, "削除する項目が選択されていません"},
        AcceleratorCase{"alt_enter_modifies", Qt::Key_Return, kAlt, 0, 0, "項目が選択されていません"},
        AcceleratorCase{"ctrl_m_settings", Qt::Key_M, Qt::ControlModifier, 0, 1, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModifyAccelerator, IgnoredWhilePlayingButTheButtonStillWorks)
{
    FormRig rig;
    rig.AddEntries({{"Beta", "2"}});
    rig.CodeEdit()->setText(QStringLiteral("1"));
    rig.Click(gui::IDC_SEND);
    ASSERT_TRUE(rig.Mode() & MODE_PLAY);
    // With no entry selected, modify would show a message instead of its dialog, and the count of
    // 0 below would prove nothing about playing.
    rig.SelectListItem(0);
    ModalAnswer answer(Cancel);
    QTest::keyClick(rig.List(), Qt::Key_Return, Qt::AltModifier);
    QTest::qWait(20);
    EXPECT_EQ(answer.Answered(), 0);
    // The same answer object is still polling, as it has found no dialog so far. No wait is needed
    // after the click: the dialog runs its own event loop inside it and is closed when the click
    // returns.
    rig.Click(gui::IDC_MODIFY);
    EXPECT_EQ(answer.Answered(), 1);
}

TEST(SendButton, WhileReceivingEndsTheReceptionThenSends)
{
    FormRig rig;
    rig.Click(gui::IDC_RECEIVE);
    // Makes sure reception really began; otherwise the check that it has ended would pass without
    // the button doing anything.
    ASSERT_TRUE(rig.Mode() & MODE_RECEIVE);
    rig.CodeEdit()->setText(QStringLiteral("1"));
    rig.Click(gui::IDC_SEND);
    EXPECT_FALSE(rig.Mode() & MODE_RECEIVE);
    EXPECT_TRUE(rig.Mode() & MODE_PLAY);
}

TEST(ReadingTheForm, LongCodeWarnsOnceAndIsSentWhole)
{
    FormRig rig;
    const QString code(600, QLatin1Char('1'));
    rig.CodeEdit()->setText(code);
    rig.Click(gui::IDC_SEND);
    ASSERT_EQ(rig.messages.Shown().size(), 1u);
    const gui::BoxRequest& warning = rig.messages.Shown()[0];
    EXPECT_EQ(warning.text, QStringLiteral("512 文字以内で入力してください。"));
    EXPECT_EQ(warning.caption, QStringLiteral("Sorvelintaka"));
    EXPECT_EQ(warning.icon, gui::BoxIcon::kExclamation);
    // The limit of 512 leads to a warning but cuts nothing here: the engine holds all 600
    // characters.
    EXPECT_EQ(rig.view->Engine().Code().size(), 600u);
    rig.PlayMs(70000);
    // Each character adds 551 + 551 = 1102 samples to a fixed 1000 + 2205, so 600 characters give
    // 664405. A code cut to 512 would give 567429, so the total proves that the whole code was
    // played.
    EXPECT_EQ(rig.sim.Played().size(), 1000u + 600u * (551u + 551u) + 2205u);
    // After playing, the edit has the whole code selected, including the part beyond 512.
    EXPECT_EQ(rig.CodeEdit()->selectedText(), code);
}

TEST(CodeWindow, OpensWithTheFirst512BytesAndTakesTheEditedCode)
{
    FormRig rig;
    rig.CodeEdit()->setText(QString(600, QLatin1Char('9')));
    std::size_t offered = 0;
    ModalAnswer answer([&](QDialog& dialog) {
        auto* code = dynamic_cast<gui::CCodeDlg*>(&dialog);
        ASSERT_NE(code, nullptr);
        // Read before the text is replaced below, so it is the size the form handed to the window.
        offered = code->m_strText.size();
        // Set through the Qt property, so the test does not depend on the concrete class of the
        // control.
        gui::FindControl<QWidget>(&dialog, 177)->setProperty("plainText", QStringLiteral("#*"));
        gui::FindControl<QPushButton>(&dialog, 1)->click();
    });
    rig.Click(gui::IDC_EXP);
    EXPECT_EQ(offered, 512u);
    // The accepted text replaces all 600 characters in the edit, including the 88 that the window
    // was never given.
    EXPECT_EQ(rig.Code(), QStringLiteral("#*"));
    EXPECT_TRUE(rig.CodeEditGetsFocus());
    // Reading the form for the window warned about the long code first.
    ASSERT_EQ(rig.messages.Shown().size(), 1u);
}

TEST(Clipboard, CopyCutAndPasteWorkOnTheWholeCodeEdit)
{
    FormRig rig;
    QLineEdit* edit = rig.CodeEdit();
    edit->setText(QStringLiteral("12#4"));
    // A caret without a selection: copying must still take all four characters, not a selected
    // part.
    edit->setCursorPosition(1);
    rig.view->OnCommand(gui::ID_COPY_ALL);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("12#4"));
    rig.view->OnCommand(gui::ID_CUT_ALL);
    EXPECT_EQ(edit->text(), QString());
    edit->setText(QStringLiteral("ab"));
    // Paste differs from copy and cut in that it respects the selection: "a" gives way to the
    // clipboard's "12#4" and the "b" stays, which makes "12#4b".
    edit->setSelection(0, 1);
    rig.view->OnCommand(gui::ID_PASTE);
    EXPECT_EQ(edit->text(), QStringLiteral("12#4b"));
}

TEST(MenuBar, TitlesAndItemsAsTheResourceHasThem)
{
    FormRig rig;
    QStringList titles;
    for (QAction* menu : rig.frame->menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("ﾌｧｲﾙ(&F)"), QStringLiteral("コード編集"),
                                   QStringLiteral("設定"), QStringLiteral("ﾍﾙﾌﾟ(&H)")}));
    QStringList file;
    // A separator has no text of its own, so it is written as "-" to have its place in the order
    // compared too.
    for (QAction* item : rig.frame->menuBar()->actions()[0]->menu()->actions())
        file << (item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(file, (QStringList{QStringLiteral("ｳｪｰﾌﾞﾌｧｲﾙの解析"), QStringLiteral("音声記録の参照"),
                                 QStringLiteral("-"), QStringLiteral("終了(&X)")}));
}

TEST(MenuBar, ExitAsksTheFrameToClose)
{
    FormRig rig;
    int asked = 0;
    // The view asks to be closed by a signal; the command must send it exactly once.
    QObject::connect(rig.view, &gui::CDtmfV::ExitRequested, [&] { ++asked; });
    rig.view->OnCommand(gui::ID_APP_EXIT);
    EXPECT_EQ(asked, 1);
}

TEST(MenuBar, AltHIsTheHistoryButtonNotTheHelpMenu)
{
    FormRig rig;
    rig.CodeEdit()->setFocus();
    QTest::keyClick(rig.CodeEdit(), Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(rig.view->Engine().MonitorWanted());
    QTest::keyClick(rig.CodeEdit(), Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(rig.Mode() & MODE_DIRECT);
    QTest::keyClick(rig.CodeEdit(), Qt::Key_H, Qt::AltModifier);
    // The help title carries &H, so the menu bar would open that menu if it got Alt+H. No open
    // popup means the key did not reach it.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST(SettingsCommand, ShowsTheWorkingCopyAndTakesTheAcceptedValues)
{
    Settings settings;
    settings.Send_Mark = 70;
    settings.Analize_SpaceTime = 4;
    // The rig copies the record into g_settings before it creates the view, so the values have to
    // be filled in before this line.
    FormRig rig(settings);
    QString shownMark, shownSpace;
    ModalAnswer answer([&](QDialog& dialog) {
        // Both fields are read before the edit below, so they show what the dialog was opened
        // with.
        shownMark = gui::FindControl<QLineEdit>(&dialog, 127)->text();
        shownSpace = gui::FindControl<QLineEdit>(&dialog, 144)->text();
        gui::FindControl<QLineEdit>(&dialog, 127)->setText(QStringLiteral("80"));
        gui::FindControl<QPushButton>(&dialog, 1)->click();
    });
    QTest::keyClick(rig.CodeEdit(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(shownMark, QStringLiteral("70"));
    EXPECT_EQ(shownSpace, QStringLiteral("4"));
    // Accepting must reach both the engine's working copy and the global record, while the field
    // that was not edited keeps its 4.
    EXPECT_EQ(rig.view->Engine().WorkingCopy().Send_Mark, 80);
    EXPECT_EQ(g_settings.Send_Mark, 80);
    EXPECT_EQ(g_settings.Analize_SpaceTime, 4);
}

// A hand-edited profile's values outside the ranges: the dialog shows the limits the engine
// works with; the record keeps what was written until the dialog is accepted.
TEST(SettingsCommand, ValuesOutOfRangeAreShownAtTheirLimitsAndKeptUntilAccepted)
{
    Settings settings;
    settings.Receive_Cycle = 32767;
    settings.Receive_Trig = -1;
    settings.Analize_SpaceTime = 0;
    FormRig rig(settings);
    QString shownCycle, shownSpace;
    bool unconditional = false;
    // Shared by both rounds: it notes what the dialog shows and then presses the given button, 2
    // to cancel or 1 to accept.
    const auto read = [&](QDialog& dialog, int button) {
        shownCycle = gui::FindControl<QLineEdit>(&dialog, 137)->text();
        shownSpace = gui::FindControl<QLineEdit>(&dialog, 144)->text();
        unconditional = gui::FindControl<QRadioButton>(&dialog, 129)->isChecked();
        gui::FindControl<QPushButton>(&dialog, button)->click();
    };
    {
        // Each answer lives in its own block, so its timer is gone before the next dialog opens.
        ModalAnswer cancel([&](QDialog& dialog) { read(dialog, 2); });
        QTest::keyClick(rig.CodeEdit(), Qt::Key_M, Qt::ControlModifier);
    }
    // 32767 is shown as 60 and 0 as 1, while the trigger of -1 appears as the checked radio
    // button.
    EXPECT_EQ(shownCycle, QStringLiteral("60"));
    EXPECT_EQ(shownSpace, QStringLiteral("1"));
    EXPECT_TRUE(unconditional);
    EXPECT_EQ(g_settings.Receive_Cycle, 32767);
    EXPECT_EQ(g_settings.Receive_Trig, -1);
    EXPECT_EQ(g_settings.Analize_SpaceTime, 0);

    {
        ModalAnswer ok([&](QDialog& dialog) { read(dialog, 1); });
        QTest::keyClick(rig.CodeEdit(), Qt::Key_M, Qt::ControlModifier);
    }
    // No field was edited, yet accepting writes back the values as shown: 32767 becomes 60, -1
    // becomes 0 and 0 becomes 1.
    EXPECT_EQ(g_settings.Receive_Cycle, 60);
    EXPECT_EQ(g_settings.Receive_Trig, 0);
    EXPECT_EQ(g_settings.Analize_SpaceTime, 1);
}

} // namespace
} // namespace sorvel::test
