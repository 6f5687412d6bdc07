// SPDX-License-Identifier: GPL-3.0-or-later
// The code edit on its own: where a keypad character goes, the keyed limit counted in CP932
// bytes, and the selection the edit kept when a button took the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "common/QtText.h"
#include "form/CodeEditor.h"

namespace sorvel::test {
namespace {

// A window with the code edit and a button that can take the focus from it.
class EditorWindow {
  public:
    EditorWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(button);
        window.show();
        window.activateWindow();
        // hasFocus() is true only for a widget in the active window, so the focus checks below
        // need the window active before a test goes on.
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    // Members are built in the order they are declared: the window comes first because it is the
    // parent of both widgets, and the editor last because it refers to the edit. The window
    // deletes the edit and the button, after the editor is already gone.
    QLineEdit* edit = new QLineEdit(&window);
    QPushButton* button = new QPushButton(QStringLiteral("5"), &window);
    gui::CodeEditor editor{*edit};
};

QString Repeat(int count, QChar ch)
{
    return QString(count, ch);
}

const QChar kHiraganaA(0x3042); // two CP932 bytes

struct InsertCase {
    const char* name;
    QString text;
    int selectionStart; // the caret when selectionLength is 0
    int selectionLength;
    bool focusOnButton; // the button took the focus before the key
    QString after;
    bool inserted;
};

class InsertKey : public ::testing::TestWithParam<InsertCase> {};

TEST_P(InsertKey, PutsTheCharacterInOrRefusesItAtTheLimit)
{
    const InsertCase& c = GetParam();
    EditorWindow w;
    w.edit->setFocus();
    w.edit->setText(c.text);
    // setText() leaves the caret at the end and drops a selection, so the case's position has to
    // be set after the text and before the button takes the focus.
    if (c.selectionLength > 0)
        w.edit->setSelection(c.selectionStart, c.selectionLength);
    else
        w.edit->setCursorPosition(c.selectionStart);
    if (c.focusOnButton)
        w.button->setFocus();

    EXPECT_EQ(w.editor.InsertKey('#'), c.inserted);
    EXPECT_EQ(w.edit->text(), c.after);
    // The edit must have the focus after the key in the refused cases too, and also when the
    // button had it before.
    EXPECT_TRUE(w.edit->hasFocus());
    EXPECT_TRUE(w.editor.HasFocus());
}

// The limit is 511 bytes after the insertion, with the replaced selection taken off first: 510 + 1
// fits and 511 + 1 is refused, but 511 - 3 + 1 = 509 and 600 - 100 + 1 = 501 fit. The Japanese
// cases show that bytes count, not characters: 255 * 2 + 1 is already 511 bytes in just 256
// characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertKey,
    ::testing::Values(
        InsertCase{"into_empty", QString(), 0, 0, false, QStringLiteral("#"), true},
        InsertCase{"at_the_caret", QStringLiteral("1234"), 2, 0, false, QStringLiteral("12#34"), true},
        InsertCase{"over_the_selection", QStringLiteral("1234"), 1, 2, false, QStringLiteral("1#4"), true},
        InsertCase{"at_510_bytes_one_more", Repeat(510, u'1'), 510, 0, false, Repeat(510, u'1') + u'#', true},
        InsertCase{"at_511_bytes_refused", Repeat(511, u'1'), 511, 0, false, Repeat(511, u'1'), false},
        InsertCase{"at_511_bytes_over_a_selection", Repeat(511, u'1'), 0, 3, false, u'#' + Repeat(508, u'1'),
                   true},
        InsertCase{"over_600_bytes_selection_leaves_500", Repeat(600, u'1'), 0, 100, false,
                   u'#' + Repeat(500, u'1'), true},
        InsertCase{"japanese_511_bytes_refused", Repeat(255, kHiraganaA) + u'1', 256, 0, false,
                   Repeat(255, kHiraganaA) + u'1', false},
        InsertCase{"japanese_510_bytes_one_more", Repeat(255, kHiraganaA), 255, 0, false,
                   Repeat(255, kHiraganaA) + u'#', true},
        InsertCase{"selection_kept_while_a_button_has_the_focus", QStringLiteral("1234"), 1, 2, true,
                   QStringLiteral("1#4"), true},
        InsertCase{"caret_kept_while_a_button_has_the_focus", QStringLiteral("1234"), 3, 0, true,
                   QStringLiteral("123#4"), true},
        InsertCase{"full_edit_takes_the_kept_selection", Repeat(511, u'1'), 10, 1, true,
                   Repeat(10, u'1') + u'#' + Repeat(500, u'1'), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeptSelection, ANewCodeShownMeanwhileDropsIt)
{
    EditorWindow w;
    w.edit->setFocus();
    w.editor.ShowCode("1234");
    w.edit->setSelection(1, 2);
    w.button->setFocus();
    w.editor.ShowCode("1234"); // the same text again: still a new code, without selection
    // Had the selection from before the button survived, the key would have replaced "23" and left
    // "1#4". With it dropped, the character goes in at the end.
    EXPECT_TRUE(w.editor.InsertKey('#'));
    EXPECT_EQ(w.edit->text(), QStringLiteral("1234#"));
}

TEST(KeptSelection, TextChangedMeanwhileIsNotReplaced)
{
    EditorWindow w;
    w.edit->setFocus();
    w.edit->setText(QStringLiteral("1234"));
    w.edit->setSelection(0, 4);
    w.button->setFocus();
    // The kept selection covered four characters of the old text. Applied to "99" it would replace
    // everything and leave "#", so a change of text has to make it void.
    w.edit->setText(QStringLiteral("99"));
    EXPECT_TRUE(w.editor.InsertKey('#'));
    EXPECT_EQ(w.edit->text(), QStringLiteral("99#"));
}

TEST(CodeText, IsCp932BothWays)
{
    EditorWindow w;
    const std::string code = gui::ToCp932(QStringLiteral("あ1#"));
    w.editor.ShowCode(code);
    EXPECT_EQ(w.edit->text(), QStringLiteral("あ1#"));
    EXPECT_EQ(w.editor.Code(), code);
    // The hiragana takes two CP932 bytes and the two ASCII characters one each, which makes four
    // bytes for three characters.
    EXPECT_EQ(w.editor.Code().size(), 4u);
}

} // namespace
} // namespace sorvel::test
