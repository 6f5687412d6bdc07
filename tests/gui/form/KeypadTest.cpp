// SPDX-License-Identifier: GPL-3.0-or-later
// The keypad buttons and keys: what each inserts, which ones sound, the 511-byte rule, and
// which keys the accelerators take from the code edit and the list.
#include <gtest/gtest.h>

#include "FormRig.h"

namespace sorvel::test {
namespace {

using gui::CDtmfV;

// Drives the form's keypad by mouse and keyboard and judges each press by two results: the text
// left in the code edit and the number of sound outputs the simulator has opened. Each test builds
// its own FormRig, so that count starts at zero and one tone makes it 1. Tests that expect a tone
// switch direct mode on before the press. Two tables feed the parameterised tests, one of button
// clicks and one of key presses, while the KeypadLimit tests fill the edit close to 511 bytes with
// setText and then add a single key.
struct ButtonCase {
    const char* name;
    int controlId;
    const char* inserted;
    bool tone;
};

class KeypadButton : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(KeypadButton, InsertsItsCharacterAndSoundsOnlyToneKeys)
{
    FormRig rig;
    rig.Click(gui::IDC_DIRECT);
    // An ASSERT, because the output count below tells about the key only in direct mode; without
    // the mode bit the test stops here.
    ASSERT_TRUE(rig.Mode() & MODE_DIRECT);
    rig.Click(GetParam().controlId);
    EXPECT_EQ(rig.Code(), QString::fromLatin1(GetParam().inserted));
    EXPECT_EQ(rig.sim.OutputsOpened(), GetParam().tone ? 1 : 0);
    // The focus must be in the edit after the click, so that keys typed next go there.
    EXPECT_TRUE(rig.CodeEdit()->hasFocus());
}

// The last two rows are the silent ones: the space button inserts "_" and the hyphen "-", and
// neither may open an output.
INSTANTIATE_TEST_SUITE_P(Keys, KeypadButton,
                         ::testing::Values(ButtonCase{"one", gui::IDC_KEY_1, "1", true},
                                           // their ids are also those of the monitor and history
                                           ButtonCase{"three", gui::IDC_KEY_3, "3", true},
                                           ButtonCase{"four", gui::IDC_KEY_4, "4", true},
                                           ButtonCase{"zero", gui::IDC_KEY_0, "0", true},
                                           ButtonCase{"star", gui::IDC_KEY_STAR, "*", true},
                                           ButtonCase{"sharp", gui::IDC_KEY_SHARP, "#", true},
                                           ButtonCase{"A", gui::IDC_KEY_A, "A", true},
                                           ButtonCase{"D", gui::IDC_KEY_D, "D", true},
                                           ButtonCase{"space_is_pause", gui::IDC_KEY_SPACE, "_", false},
                                           ButtonCase{"hyphen", gui::IDC_KEY_HYPHEN, "-", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeypadLimit, KeysAddUpTo511BytesAndSoundOnlyWhenInserted)
{
    FormRig rig;
    rig.Click(gui::IDC_DIRECT);
    QLineEdit* edit = rig.CodeEdit();
    edit->setFocus();
    // setText fills the edit without a key press, so the output count is still zero. 510 + 1 =
    // 511, so the first key just fits.
    edit->setText(QString(510, QLatin1Char('1')));

    rig.Key(edit, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(edit->text().size(), 511);
    EXPECT_EQ(edit->text().back(), QLatin1Char('5'));
    EXPECT_EQ(rig.sim.OutputsOpened(), 1);
    // With the first tone over, a second one could not hide behind an output that is still open.
    rig.PlayMs(1000); // the key tone ends

    // The edit is full now. The refused key must leave no trace: the same text, no new output and
    // nothing waiting in the sequencer's queue.
    rig.Key(edit, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(edit->text().size(), 511);
    EXPECT_EQ(rig.sim.OutputsOpened(), 1);
    EXPECT_EQ(rig.view->Engine().Sequencer().QueuedKeys(), 0);
}

TEST(KeypadLimit, CountsCp932BytesOfJapaneseText)
{
    FormRig rig;
    QLineEdit* edit = rig.CodeEdit();
    edit->setText(QString(255, QChar(0x3042)) + QStringLiteral("1")); // 511 bytes in 256 characters
    rig.Click(gui::IDC_KEY_2);
    // U+3042 takes two bytes in CP932, so 255 * 2 + 1 = 511 and the edit is full. A limit that
    // counted characters would let the key in and give 257.
    EXPECT_EQ(edit->text().size(), 256);
}

TEST(KeypadLimit, MouseClickReplacesTheSelectionOfALongText)
{
    FormRig rig;
    QLineEdit* edit = rig.CodeEdit();
    edit->setFocus();
    edit->setText(QString(511, QLatin1Char('1')));
    edit->setSelection(100, 3);
    // A real click moves the focus to the button; the edit's selection still counts.
    QTest::mouseClick(rig.Control<QPushButton>(gui::IDC_KEY_5), Qt::LeftButton);
    // The three selected characters go and one comes in: 511 - 3 + 1 = 509. The room is counted
    // after the selection is taken out, or a full edit would refuse the key.
    EXPECT_EQ(edit->text().size(), 509);
    // The selection began at index 100, so "5" stands there with a "1" on each side, at 99 and
    // 101.
    EXPECT_EQ(edit->text().mid(99, 3), QStringLiteral("151"));
}

struct KeyCase {
    const char* name;
    int target; // control the key goes to
    Qt::Key key;
    char ascii; // non-zero: the key as typed text (QTest's char form)
    Qt::KeyboardModifiers modifiers;
    const char* before;
    const char* after;
    bool tone;
};

// The result is read from the code edit in every row, also where the key goes to the list or to a
// button.
class KeyInForm : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyInForm, AcceleratorsTakeTheirKeysAndOthersAreTyped)
{
    const KeyCase& c = GetParam();
    FormRig rig;
    rig.Click(gui::IDC_DIRECT);
    rig.CodeEdit()->setText(QString::fromLatin1(c.before));
    QWidget* target = rig.Control(c.target);
    target->setFocus();
    // The char form takes the key from the character itself, so the key column has no effect in
    // rows that have ascii set.
    if (c.ascii != 0)
        QTest::keyClick(target, c.ascii, c.modifiers);
    else
        QTest::keyClick(target, c.key, c.modifiers);
    EXPECT_EQ(rig.Code(), QString::fromLatin1(c.after));
    EXPECT_EQ(rig.sim.OutputsOpened(), c.tone ? 1 : 0);
}

// This modifier is how Qt marks a key of the numeric pad; it separates the "1" that sounds from
// the "1" of the main row, which is just typed.
constexpr Qt::KeyboardModifiers kPad{Qt::KeypadModifier};
constexpr Qt::KeyboardModifiers kNoMod{};
constexpr Qt::KeyboardModifiers kShift{Qt::ShiftModifier};

// Several rows differ from a neighbour only in the tone. Plain "a" and shifted "A" both leave "A"
// in the edit, but just the plain one is taken as the keypad key and sounds. Lower-case "b" in the
// list appends "B" to the "1" already there.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyInForm,
    ::testing::Values(KeyCase{"keypad_1", gui::IDC_CODE, Qt::Key_1, 0, kPad, "", "1", true},
                      KeyCase{"keypad_plus_is_sharp", gui::IDC_CODE, Qt::Key_Plus, 0, kPad, "", "#", true},
                      KeyCase{"keypad_slash_is_pause", gui::IDC_CODE, Qt::Key_Slash, 0, kPad, "", "_", false},
                      KeyCase{"keypad_minus", gui::IDC_CODE, Qt::Key_Minus, 0, kPad, "", "-", false},
                      KeyCase{"keypad_star", gui::IDC_CODE, Qt::Key_Asterisk, 0, kPad, "", "*", true},
                      KeyCase{"main_digit_is_typed", gui::IDC_CODE, Qt::Key_1, '1', kNoMod, "", "1", false},
                      KeyCase{"main_slash_is_typed", gui::IDC_CODE, Qt::Key_Slash, '/', kNoMod, "", "/",
                              false},
                      KeyCase{"letter_a_is_keypad_A", gui::IDC_CODE, Qt::Key_A, 'a', kNoMod, "", "A", true},
                      KeyCase{"shift_A_is_typed", gui::IDC_CODE, Qt::Key_A, 'A', kShift, "", "A", false},
                      KeyCase{"letter_e_is_typed", gui::IDC_CODE, Qt::Key_E, 'e', kNoMod, "", "e", false},
                      KeyCase{"home_clears", gui::IDC_CODE, Qt::Key_Home, 0, kNoMod, "123", "", false},
                      KeyCase{"letter_b_in_list", gui::IDC_LIST, Qt::Key_B, 'b', kNoMod, "1", "1B", true},
                      KeyCase{"keypad_9_on_a_button", gui::IDC_SEND, Qt::Key_9, 0, kPad, "", "9", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvel::test
