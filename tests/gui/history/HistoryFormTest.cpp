// SPDX-License-Identifier: GPL-3.0-or-later
// The history window and the browser as the main form reaches them: the button "履歴" and
// Alt+H open and close the window, the engine's refresh reaches it, deleting an entry whose
// record is gone reports it through the form, and command 32798 runs the browser.
#include "engine/CDtmfEngine.h"
#include "form/FormRig.h"
#include "form/FormWindows.h"
#include "log/CRecHist.h"
#include "windows/browser/CVoiceBrowserDlg.h"
#include "windows/history/CHistoryDlg.h"

namespace sorvel::test {
namespace {

// Drives the history window and the voice browser through the whole main form, so that the form's
// own wiring is tested and not just the windows. Log puts an entry into the engine's history and
// then asks the form's windows to refresh, and the tests read the result from the window's list.
// The window is looked up by its object name on each call, so no test holds a pointer to it.
// Opening fills the list a little later, which is why the tests wait for the first line, while a
// refresh of an open window shows at once.
class HistoryFormTest : public ::testing::Test {
  protected:
    gui::CHistoryDlg* Window() const { return rig.view->findChild<gui::CHistoryDlg*>(QStringLiteral("105")); }
    QListWidget* Lines() const { return gui::FindControl<QListWidget>(Window(), gui::CHistoryDlg::kListId); }
    // The reference stays good while the history grows, since the history holds pointers and only
    // those are moved. It dies when the entry is deleted.
    CRecHist& Log(const std::string& code)
    {
        auto entry = std::make_unique<CRecHist>(std::time(nullptr));
        entry->m_code = code;
        CRecHist& logged = *entry;
        rig.view->Engine().History().push_back(std::move(entry));
        rig.view->Windows().RefreshHistory(); // what the engine does after logging
        return logged;
    }

    FormRig rig;
};

TEST_F(HistoryFormTest, TheHistoryButtonOpensAndClosesTheWindow)
{
    Log("123");
    ASSERT_NE(Window(), nullptr);
    EXPECT_FALSE(Window()->isVisible());
    rig.Click(gui::IDC_HISTORY);
    ASSERT_TRUE(Window()->IsOpen());
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("受信履歴"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Lines()->count() == 1; }, 2000));

    // The window is open and filled by now, so the refresh inside Log adds the line directly and
    // no wait is needed.
    Log("456");
    EXPECT_EQ(Lines()->count(), 2);

    rig.Click(gui::IDC_HISTORY);
    EXPECT_FALSE(Window()->IsOpen());
    EXPECT_FALSE(Window()->isVisible());
}

TEST_F(HistoryFormTest, AltHOpensAndClosesTheWindow)
{
    rig.Key(rig.CodeEdit(), Qt::Key_H, Qt::AltModifier);
    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(Window()->IsOpen());
    // The opened window may have become the active one. The form has to be active again for its
    // Alt+H to be matched.
    QApplication::setActiveWindow(rig.frame.get());
    rig.Key(rig.CodeEdit(), Qt::Key_H, Qt::AltModifier);
    EXPECT_FALSE(Window()->IsOpen());
}

TEST_F(HistoryFormTest, ARecordThatCannotBeDeletedIsReportedAndTheEntryStillGoes)
{
    CRecHist& entry = Log("123");
    entry.m_voiceNo = 0;
    entry.m_file = rig.scratch.filePath("D0101000.$DM").toStdString(); // never written
    rig.Click(gui::IDC_HISTORY);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lines()->count() == 1; }, 2000));
    // The delete button removes the entry itself, so the reference entry must not be used after
    // this click.
    gui::FindControl<QPushButton>(Window(), gui::CHistoryDlg::kDeleteFirstId)->click();
    ASSERT_EQ(rig.messages.Shown().size(), 1u);
    EXPECT_EQ(rig.messages.Shown()[0].text, QStringLiteral("ファイル削除失敗"));
    EXPECT_EQ(Lines()->count(), 0);
    EXPECT_TRUE(rig.view->Engine().History().empty());
}

TEST_F(HistoryFormTest, TheBrowserCommandRunsTheBrowserModally)
{
    QString title;
    // The answer has to be in place before the command is sent, because OnCommand returns only
    // after the dialog has closed. The click on the close button ends it, and the title is copied
    // out while the dialog still exists.
    ModalAnswer answer([&](QDialog& dialog) {
        title = dialog.windowTitle();
        EXPECT_EQ(dialog.objectName(), QStringLiteral("106"));
        EXPECT_NE(qobject_cast<gui::CVoiceBrowserDlg*>(&dialog), nullptr);
        gui::FindControl<QPushButton>(&dialog, gui::CVoiceBrowserDlg::kCloseId)->click();
    });
    rig.view->OnCommand(gui::ID_VOICE_BROWSER);
    EXPECT_EQ(answer.Answered(), 1);
    EXPECT_EQ(title, QStringLiteral("音声記録の参照"));
}

} // namespace
} // namespace sorvel::test
