// SPDX-License-Identifier: GPL-3.0-or-later
// The code window on its real edit: a change that makes the text too long is undone, a text
// that cannot be undone is cut, and OK upper-cases the letters a-d.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QPlainTextEdit>
#include <memory>
#include <ostream>
#include <string>

#include "CCodeDlg.h"
#include "DialogDriver.h"
#include "common/QtText.h"

namespace sorvel::gui {
namespace {

using test::Click;
using test::kIdCancel;
using test::kIdOk;
using test::Open;

// Drives a CCodeDlg through its real text edit and compares both the edit's text and m_strText,
// which holds CP932 bytes. The limit under test is 512 bytes, where a full-width character counts
// two and a line break counts two. The fixture's OpenWith must run first in each test, since it
// creates the dialog that the other helpers reach into. Input then arrives as keys, pastes or
// input method commits, and OK or Cancel decides whether m_strText changes.
constexpr int kIdCode = 177;

class CodeDlgTest : public ::testing::Test {
  protected:
    // Sets m_strText before the dialog is shown, because the tests expect the edit to open with
    // it. A second call in the same test replaces the earlier dialog. The cursor goes to the end
    // so that typed text is appended.
    void OpenWith(const QString& text)
    {
        m_dialog = std::make_unique<CCodeDlg>();
        m_dialog->m_strText = ToCp932(text);
        Open(*m_dialog);
        Edit()->setFocus();
        Edit()->moveCursor(QTextCursor::End);
    }
    QPlainTextEdit* Edit() const { return FindControl<QPlainTextEdit>(m_dialog.get(), kIdCode); }
    QString Text() const { return Edit()->toPlainText(); }
    // Goes through the clipboard and Ctrl+V, so the whole text reaches the edit as one paste
    // instead of one key at a time. The edit needs the focus that OpenWith gave it.
    void Paste(const QString& text)
    {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(Edit(), Qt::Key_V, Qt::ControlModifier);
    }

    std::unique_ptr<CCodeDlg> m_dialog;
};

TEST_F(CodeDlgTest, TypingPastTheLimitUndoesOnlyThatKeystroke)
{
    const QString full(510, '1');
    OpenWith(full);
    // 510 digits and these two make exactly 512 bytes, which is still allowed; the 4 typed next
    // would be byte 513.
    QTest::keyClicks(Edit(), "23");
    EXPECT_EQ(Text(), full + "23");
    QTest::keyClick(Edit(), Qt::Key_4);
    EXPECT_EQ(Text(), full + "23"); // the 2 typed before stays
    QTest::keyClicks(Edit(), "56");
    EXPECT_EQ(Text(), full + "23");
    // The user's own undo still takes back one keystroke at a time.
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(), full + "2");
}

TEST_F(CodeDlgTest, APasteThatDoesNotFitIsUndone)
{
    const QString start(500, '1');
    OpenWith(start);
    // 500 + 100 bytes is over the limit, and the paste is dropped whole, not cut to the 12 bytes
    // that would fit. The next paste of 12 lands exactly on 512.
    Paste(QString(100, '9'));
    EXPECT_EQ(Text(), start);
    Paste(QString(12, '9'));
    EXPECT_EQ(Text(), start + QString(12, '9'));

    // A paste over a selection is one change: undoing it gives the selection back.
    Edit()->selectAll();
    // 513 bytes are too many even with the selection gone, so both the removal and the insertion
    // have to be taken back.
    Paste(QString(513, '8'));
    EXPECT_EQ(Text(), start + QString(12, '9'));
}

TEST_F(CodeDlgTest, FullWidthCharactersCountTwoBytes)
{
    OpenWith(QString(255, QChar(0x3042))); // 510 bytes
    // Two more bytes bring the text from 510 to exactly 512, so the single-byte digit after it is
    // refused.
    test::Commit(Edit(), QStringLiteral("ア"));
    EXPECT_EQ(Cp932Length(Text()), 512);
    QTest::keyClicks(Edit(), "1");
    EXPECT_EQ(Cp932Length(Text()), 512);
}

TEST_F(CodeDlgTest, ATextPutInTooLongIsCutWithoutSplittingACharacter)
{
    OpenWith(QString(600, '1'));
    EXPECT_EQ(Text(), QString(512, '1'));
    // The full-width character would take bytes 512 and 513, so the cut falls before it and leaves
    // 511 bytes. The digits behind it go too, although one of them would fit.
    OpenWith(QString(511, '1') + QStringLiteral("ア") + "22");
    EXPECT_EQ(Text(), QString(511, '1'));
}

struct UpperCaseCase {
    const char* name;
    QString typed;
    QString taken;
};

// GoogleTest finds this overload through the namespace of UpperCaseCase and uses it to show the
// parameter in failure messages; it has to stay in the same namespace as the type.
void PrintTo(const UpperCaseCase& c, std::ostream* os)
{
    *os << c.typed.toStdString();
}

class CodeDlgUpperCase : public CodeDlgTest, public ::testing::WithParamInterface<UpperCaseCase> {};

TEST_P(CodeDlgUpperCase, OkUpperCasesTheLettersAToD)
{
    const UpperCaseCase& c = GetParam();
    OpenWith(c.typed);
    Click(*m_dialog, kIdOk);
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog->m_strText, ToCp932(c.taken));
    EXPECT_EQ(Text(), c.taken);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, CodeDlgUpperCase,
    ::testing::Values(UpperCaseCase{"KeysAndLetters", "12ab#cd", "12AB#CD"},
                      UpperCaseCase{"OnlyAToD", "abcdefABCD*_", "ABCDefABCD*_"},
                      // Full-width letters, and characters whose second byte reads as a-d, are other characters.
                      UpperCaseCase{"FullWidthAndKana", QStringLiteral("ａｂツッ"), QStringLiteral("ａｂツッ")}),
    [](const ::testing::TestParamInfo<UpperCaseCase>& info) { return std::string(info.param.name); });

TEST_F(CodeDlgTest, OkTakesTheFirst512BytesOfA600ByteCode)
{
    // The edit already cuts the 600 letters to 512 on opening, so OK upper-cases and stores only
    // those.
    OpenWith(QString(600, 'a'));
    Click(*m_dialog, kIdOk);
    EXPECT_EQ(m_dialog->m_strText, std::string(512, 'A'));
}

TEST_F(CodeDlgTest, CancelLeavesTheTextAfterEdits)
{
    OpenWith("123");
    QTest::keyClicks(Edit(), "abc");
    Click(*m_dialog, kIdCancel);
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    EXPECT_EQ(m_dialog->m_strText, "123");
}

TEST_F(CodeDlgTest, LineBreaksCountAsCrLf)
{
    OpenWith(QString(510, '1'));
    // The break is one character in the edit but counts as CR LF: 510 + 2 = 512 fits, and the
    // digit typed next would be byte 513.
    QTest::keyClick(Edit(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Text(), QString(510, '1') + "\n");
    QTest::keyClicks(Edit(), "2");
    EXPECT_EQ(Text(), QString(510, '1') + "\n");
    Click(*m_dialog, kIdOk);
    EXPECT_EQ(m_dialog->m_strText, std::string(510, '1') + "\r\n");
}

} // namespace
} // namespace sorvel::gui
