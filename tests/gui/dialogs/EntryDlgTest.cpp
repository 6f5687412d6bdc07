// SPDX-License-Identifier: GPL-3.0-or-later
// The two entry dialogs on their real widgets: both show their members, refuse a code or
// title over its byte limit on OK, and leave the members alone on Cancel.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>
#include <memory>

#include "CEntryDlg.h"
#include "CEntryEditDlg.h"
#include "DialogDriver.h"
#include "common/MessageRecorder.h"
#include "common/QtText.h"

namespace sorvel::gui {
namespace {

using test::Click;
using test::kIdCancel;
using test::kIdOk;
using test::MessageRecorder;
using test::Open;

// Runs the same tests on both entry dialogs, which are built by a factory and handled through
// CEntryDlgBase. OpenWith puts CP932 bytes into the members and shows the dialog; the tests then
// edit the real widgets and click OK or Cancel. OK either copies the edits back into the members
// or asks for a message box, which the recorder answers at once, so no test waits on a box.
// Clearing the recorder between cases matters, because ExpectRefused wants exactly one box.
constexpr int kIdTitle = 125;
constexpr int kIdSendCode = 126;

// The caption is UTF-8 and is the expected window title of the dialog that `make` builds.
struct EntryKind {
    const char* name;
    std::function<std::unique_ptr<CEntryDlgBase>()> make;
    const char* caption;
};

class EntryDlgTest : public ::testing::TestWithParam<EntryKind> {
  protected:
    // The members are set before the dialog is shown, since the tests expect the edits to open
    // with them. Calling it again within a test replaces the previous dialog.
    void OpenWith(const std::string& title, const std::string& sendCode)
    {
        m_dialog = GetParam().make();
        m_dialog->m_strTitle = title;
        m_dialog->m_strSendCode = sendCode;
        Open(*m_dialog);
    }
    QLineEdit* Title() const { return FindControl<QLineEdit>(m_dialog.get(), kIdTitle); }
    QPlainTextEdit* SendCode() const { return FindControl<QPlainTextEdit>(m_dialog.get(), kIdSendCode); }

    // A refusal means one box that names the limit and belongs to the dialog, the dialog still
    // open, and the focus moved to the field at fault so that the user can correct it.
    void ExpectRefused(int maxBytes, QWidget* field)
    {
        // Stops the helper before front() is called on an empty list.
        ASSERT_EQ(m_boxes.Shown().size(), 1u);
        const BoxRequest& box = m_boxes.Shown().front();
        EXPECT_EQ(box.text, QStringLiteral("%1 文字以内で入力してください。").arg(maxBytes));
        EXPECT_EQ(box.caption, QStringLiteral("Sorvelintaka"));
        EXPECT_EQ(box.icon, BoxIcon::kExclamation);
        EXPECT_EQ(box.owner, m_dialog.get());
        EXPECT_TRUE(m_dialog->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), field);
    }

    // Declared before the dialog and so destroyed after it: the recorder still answers boxes while
    // the dialog is being torn down.
    MessageRecorder m_boxes;
    std::unique_ptr<CEntryDlgBase> m_dialog;
};

TEST_P(EntryDlgTest, ShowsTheMembersAndTakesTheEditsOnOk)
{
    OpenWith(ToCp932("ｶﾅ の題"), "123#");
    EXPECT_EQ(m_dialog->windowTitle(), QString::fromUtf8(GetParam().caption));
    EXPECT_EQ(Title()->text(), QStringLiteral("ｶﾅ の題"));
    EXPECT_EQ(SendCode()->toPlainText(), QStringLiteral("123#"));

    EXPECT_EQ(QApplication::focusWidget(), Title());
    EXPECT_EQ(Title()->selectedText(), Title()->text()); // typing replaces the old title
    // Drops the selection and puts the cursor at the end; without this the X would replace the
    // whole title.
    Title()->end(false);
    QTest::keyClicks(Title(), "X");
    SendCode()->setFocus();
    SendCode()->moveCursor(QTextCursor::End);
    QTest::keyClicks(SendCode(), "AB");
    Click(*m_dialog, kIdOk);
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog->m_strTitle, ToCp932("ｶﾅ の題X"));
    EXPECT_EQ(m_dialog->m_strSendCode, "123#AB");
}

TEST_P(EntryDlgTest, CancelLeavesTheMembers)
{
    OpenWith("title", "0123");
    // Setting the widgets directly is enough here, because only OK may carry their text into the
    // members.
    Title()->setText("other");
    SendCode()->setPlainText("999");
    Click(*m_dialog, kIdCancel);
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    EXPECT_EQ(m_dialog->m_strTitle, "title");
    EXPECT_EQ(m_dialog->m_strSendCode, "0123");
}

// Limits count CP932 bytes: a full-width character takes two.
struct LimitCase {
    const char* name;
    QString title;
    QString sendCode;
    int refusedLimit; // 0: accepted
};

TEST_P(EntryDlgTest, ChecksTheByteLimitsOnOk)
{
    // Each limit is tried at its last accepted and first refused length. 64 full-width characters
    // are 128 bytes and pass, 65 are 130 and do not; 257 full-width digits are 514 bytes against a
    // limit of 512. When both fields are too long, the single box has to be the one for the code,
    // which shows that the code is checked first.
    const LimitCase cases[] = {
        {"Title128", QString(128, 'T'), "1", 0},
        {"Title129", QString(129, 'T'), "1", 128},
        {"FullWidthTitle64", QString(64, QChar(0x3042)), "1", 0},
        {"FullWidthTitle65", QString(65, QChar(0x3042)), "1", 128},
        {"Code512", "t", QString(512, '5'), 0},
        {"Code513", "t", QString(513, '5'), 512},
        {"FullWidthCode257", "t", QString(257, QChar(0xFF11)), 512},
        {"BothTooLongCodeFirst", QString(129, 'T'), QString(513, '5'), 512},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder lives for the whole test, so a box from the case before would spoil the
        // count in this one.
        m_boxes.Clear();
        OpenWith("old", "0");
        Title()->setText(c.title);
        SendCode()->setPlainText(c.sendCode);
        // The edits take any length; only OK checks it.
        EXPECT_EQ(Title()->text(), c.title);
        EXPECT_EQ(SendCode()->toPlainText(), c.sendCode);
        Click(*m_dialog, kIdOk);
        if (c.refusedLimit == 0) {
            EXPECT_TRUE(m_boxes.Shown().empty());
            EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
            EXPECT_EQ(m_dialog->m_strTitle, ToCp932(c.title));
            EXPECT_EQ(m_dialog->m_strSendCode, ToCp932(c.sendCode));
            continue;
        }
        // The limit also tells the field: 512 belongs to the code, 128 to the title. The cast
        // gives both branches a common type, as the two edit classes do not convert to each other.
        ExpectRefused(c.refusedLimit, c.refusedLimit == 512 ? static_cast<QWidget*>(SendCode()) : Title());
        // A refusal leaves both members alone, even when just one field was too long: in Code513
        // the valid title "t" is not stored either.
        EXPECT_EQ(m_dialog->m_strTitle, "old");
        EXPECT_EQ(m_dialog->m_strSendCode, "0");
    }
}

TEST_P(EntryDlgTest, TypingIsNotLimited)
{
    OpenWith("", "");
    SendCode()->setFocus();
    // 520 characters go past the 512 that OK accepts, and all of them stay in the edit, unlike in
    // the code window, which undoes such typing.
    QTest::keyClicks(SendCode(), QString(520, '7'));
    EXPECT_EQ(SendCode()->toPlainText().size(), 520);
}

TEST_P(EntryDlgTest, LineBreaksAreHeldAsCrLf)
{
    OpenWith("", "12\r\n34");
    EXPECT_EQ(SendCode()->toPlainText(), QStringLiteral("12\n34"));
    // As characters this is 255 + 1 + 256 = 512 and would pass; only counting the break as two
    // bytes gives 513 and the refusal.
    SendCode()->setPlainText(QString(255, '1') + "\n" + QString(256, '2')); // 513 bytes with CR LF
    Click(*m_dialog, kIdOk);
    ExpectRefused(512, SendCode());
}

TEST_P(EntryDlgTest, ReturnInTheCodePressesOk)
{
    OpenWith("t", "");
    SendCode()->setFocus();
    QTest::keyClicks(SendCode(), "12");
    // Ctrl+Return puts a line break into the code and leaves the dialog open, whereas the plain
    // Return further down acts as OK.
    QTest::keyClick(SendCode(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(SendCode(), "3");
    EXPECT_TRUE(m_dialog->isVisible());
    QTest::keyClick(SendCode(), Qt::Key_Return);
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog->m_strSendCode, "12\r\n3");
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, EntryDlgTest,
    ::testing::Values(EntryKind{"Entry", [] { return std::make_unique<CEntryDlg>(); }, "送信コードの登録"},
                      EntryKind{"EntryEdit", [] { return std::make_unique<CEntryEditDlg>(); },
                                "登録データの変更"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvel::gui
