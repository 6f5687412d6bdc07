// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog on its real widgets: what it shows, what OK takes back, and how it
// refuses a field that holds no integer or a value out of range.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "CSetupDlg.h"
#include "DialogDriver.h"
#include "common/MessageRecorder.h"

namespace sorvel::gui {
namespace {

using test::Click;
using test::kIdCancel;
using test::kIdOk;
using test::MessageRecorder;
using test::Open;
using test::Retype;

// Runs a CSetupDlg built from a Settings value through its real widgets, which are found by
// numeric control id, and compares what Accepted() returns afterwards. OpenWith creates and shows
// the dialog, Retype and mouse clicks change it, and ExpectRefused or ExpectAccepted judges the
// outcome from the dialog's state and from the message boxes gathered in m_boxes. The refusal
// tests pin two phases of OK: the texts are first read as integers, then the ranges are checked,
// and the two phases go through the fields in different orders. Parameterized suites cover field
// limits, radio groups and check boxes.
constexpr int kMark = 127, kBlank = 128, kDirect = 132, kCycle = 137, kSpaceTime = 144;
constexpr int kVoiceTime = 157, kVoiceMax = 164;

// Builds the expected message. The first arg fills %1 and the second %2, so RangeText(50, 500)
// asks for a number from 50 to 500. ExpectRefused compares the whole string, line break included.
QString RangeText(int low, int high)
{
    return QStringLiteral("指定数値が範囲外です。\n%1 から %2 の範囲の数値を入力してください。")
        .arg(low)
        .arg(high);
}

// Holds one dialog at a time and the recorder of its message boxes. A test that opens no dialog
// must not use the accessors, since m_dialog is null until then.
class SetupDlgTest : public ::testing::Test {
  protected:
    // Every field inside its range, and values the dialog does not show set apart.
    static Settings Current()
    {
        Settings s;
        s.Send_Mark = 80;
        s.Send_Blank = 90;
        s.Send_Direct = 300;
        // Index 4 is the fifth id of the Trigger group further down (129, 134, 130, 135, 131),
        // hence button 131 in the first test.
        s.Receive_Trig = 4;
        s.Receive_Cycle = 15;
        s.Analize_Mode = 2;
        s.Analize_SpaceTime = 3;
        s.Hist_Great3Chr = 0;
        s.Voice_RegistTime = 9;
        s.Voice_RegistSw = 1;
        s.Voice_RegistMode = 0;
        s.Voice_RegistMax = 250;
        // This field and the two after it reach no widget that the tests touch. They have to come
        // through OK as they went in, because the results are compared as whole Settings values.
        s.Buffer_Loop = 7;
        s.Default_directory = "/tmp/waves";
        s.WindowSize1x = 111;
        return s;
    }

    // A second call replaces the dialog and destroys the earlier one with its widgets, so pointers
    // obtained from Edit, Radio or Check must be fetched again.
    void OpenWith(const Settings& current)
    {
        m_dialog = std::make_unique<CSetupDlg>(current);
        Open(*m_dialog);
    }
    // The returned widget belongs to the dialog; callers must not delete it or keep it past the
    // next OpenWith.
    QLineEdit* Edit(int id) const { return FindControl<QLineEdit>(m_dialog.get(), id); }
    QRadioButton* Radio(int id) const { return FindControl<QRadioButton>(m_dialog.get(), id); }
    QCheckBox* Check(int id) const { return FindControl<QCheckBox>(m_dialog.get(), id); }

    // The dialog refused OK with a message about the field, which now has the focus with its
    // whole text selected.
    void ExpectRefused(int id, const QString& text, const QString& caption, BoxIcon icon)
    {
        // Stops the helper before front() could touch an empty list. The count must be exactly
        // one, so a test that expects several refusals clears the recorder between them.
        ASSERT_EQ(m_boxes.Shown().size(), 1u);
        const BoxRequest& box = m_boxes.Shown().front();
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.caption, caption);
        EXPECT_EQ(box.icon, icon);
        EXPECT_EQ(box.buttons, BoxButtons::kOk);
        EXPECT_EQ(box.owner, m_dialog.get());
        EXPECT_TRUE(m_dialog->isVisible());
        // Rejected is also the result of a cancelled dialog, so it is the visibility check above
        // that tells a refused OK from a Cancel.
        EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
        EXPECT_EQ(QApplication::focusWidget(), Edit(id));
        // For an empty field both sides are empty, so there this line proves nothing and the focus
        // check carries the weight.
        EXPECT_EQ(Edit(id)->selectedText(), Edit(id)->text());
    }
    // Requires an empty recorder, so a box left from an earlier refusal makes this fail unless the
    // test has called Clear.
    void ExpectAccepted()
    {
        EXPECT_TRUE(m_boxes.Shown().empty());
        EXPECT_FALSE(m_dialog->isVisible());
        EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    }

    // Declared before m_dialog, so it is destroyed after it and is still there while the dialog
    // goes away.
    MessageRecorder m_boxes;
    std::unique_ptr<CSetupDlg> m_dialog;
};

TEST_F(SetupDlgTest, ShowsTheValuesAndTakesThemBackUnchanged)
{
    OpenWith(Current());
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("動作設定"));
    const std::vector<std::pair<int, QString>> shown = {
        {kMark, "80"},     {kBlank, "90"},    {kDirect, "300"},  {kCycle, "15"},
        {kSpaceTime, "3"}, {kVoiceTime, "9"}, {kVoiceMax, "250"}};
    for (const auto& [id, text] : shown)
        EXPECT_EQ(Edit(id)->text(), text) << id;
    EXPECT_TRUE(Radio(131)->isChecked()); // trigger index 4: -20dB
    EXPECT_TRUE(Radio(152)->isChecked()); // ﾚﾍﾞﾙ3
    EXPECT_TRUE(Radio(155)->isChecked());
    EXPECT_FALSE(Check(153)->isChecked());
    EXPECT_TRUE(Check(154)->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), Edit(kMark));

    Click(*m_dialog, kIdOk);
    ExpectAccepted();
    // Compares the whole Settings value, so a field altered without being shown is caught as well.
    EXPECT_EQ(m_dialog->Accepted(), Current());
}

TEST_F(SetupDlgTest, OkTakesEveryChangedValueAndKeepsTheOtherFields)
{
    OpenWith(Current());
    // Most of the new texts sit exactly on a limit: 500 is the highest mark time, 50 the lowest
    // blank time, 100 the lowest direct time, 60 the longest cycle. An OK that treated its limits
    // as exclusive would refuse them.
    Retype(Edit(kMark), "500");
    Retype(Edit(kBlank), "50");
    // The leading space is deliberate: the text must still be read as 100.
    Retype(Edit(kDirect), " 100");
    Retype(Edit(kCycle), "60");
    Retype(Edit(kSpaceTime), "5");
    Retype(Edit(kVoiceTime), "20");
    Retype(Edit(kVoiceMax), "999");
    // 129 and 140 are index 0 of their groups and 156 is index 1, which gives the 0, 0 and 1
    // expected below. The two boxes start as 0 and 1 and swap.
    QTest::mouseClick(Radio(129), Qt::LeftButton);
    QTest::mouseClick(Radio(140), Qt::LeftButton);
    QTest::mouseClick(Radio(156), Qt::LeftButton);
    QTest::mouseClick(Check(153), Qt::LeftButton);
    QTest::mouseClick(Check(154), Qt::LeftButton);
    Click(*m_dialog, kIdOk);
    ExpectAccepted();

    // Starts from the original values, so whatever is not assigned here is required to stay as it
    // was.
    Settings expected = Current();
    expected.Send_Mark = 500;
    expected.Send_Blank = 50;
    expected.Send_Direct = 100;
    expected.Receive_Cycle = 60;
    expected.Analize_SpaceTime = 5;
    expected.Voice_RegistTime = 20;
    expected.Voice_RegistMax = 999;
    expected.Receive_Trig = 0;
    expected.Analize_Mode = 0;
    expected.Voice_RegistMode = 1;
    expected.Hist_Great3Chr = 1;
    expected.Voice_RegistSw = 0;
    EXPECT_EQ(m_dialog->Accepted(), expected);
}

TEST_F(SetupDlgTest, CancelTakesNothing)
{
    OpenWith(Current());
    Retype(Edit(kMark), "400");
    QTest::mouseClick(Radio(149), Qt::LeftButton);
    Click(*m_dialog, kIdCancel);
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(m_dialog->isVisible());
    // After a Cancel, Accepted() still returns the settings the dialog was built with, not the
    // typed 400.
    EXPECT_EQ(m_dialog->Accepted(), Current());
}

// One text typed into one field. The other fields keep the valid values of Current(), so a refusal
// can come from this field alone.
struct RangeCase {
    const char* name;
    int id;
    QString text;
    int low, high; // 0, 0: accepted
    QString caption;
};

// SetupDlgTest already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class SetupDlgRangeTest : public SetupDlgTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(SetupDlgRangeTest, ChecksTheRangeOfEachField)
{
    const RangeCase& c = GetParam();
    OpenWith(Current());
    Retype(Edit(c.id), c.text);
    Click(*m_dialog, kIdOk);
    // Both zero marks an accepted text. No refused case can look like that, since its upper limit
    // is above zero.
    if (c.low == 0 && c.high == 0) {
        ExpectAccepted();
        return;
    }
    ExpectRefused(c.id, RangeText(c.low, c.high), c.caption, BoxIcon::kNone);
}

// The texts lie mostly on a limit or one step past it: a blank time of 50 passes and 49 does not.
// "-3" is read as an integer and fails on the range 1 to 60, not as a text without a number.
// Captions are compared exactly, and the one for the mark time starts with an ideographic space
// that the others lack.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetupDlgRangeTest,
    ::testing::Values(RangeCase{"Mark49", kMark, "49", 50, 500, "　送信／ﾏｰｸ時間"},
                      RangeCase{"Mark500", kMark, "500", 0, 0, ""},
                      RangeCase{"Mark501", kMark, "501", 50, 500, "　送信／ﾏｰｸ時間"},
                      RangeCase{"Blank50", kBlank, "50", 0, 0, ""},
                      RangeCase{"Blank49", kBlank, "49", 50, 500, "送信／ﾌﾞﾗﾝｸ時間"},
                      RangeCase{"Direct99", kDirect, "99", 100, 500, "送信／ﾀﾞｲﾚｸﾄ時間"},
                      RangeCase{"Direct100", kDirect, "100", 0, 0, ""},
                      RangeCase{"Cycle0", kCycle, "0", 1, 60, "受信／受信周期"},
                      RangeCase{"Cycle61", kCycle, "61", 1, 60, "受信／受信周期"},
                      RangeCase{"Cycle1", kCycle, "1", 0, 0, ""},
                      RangeCase{"SpaceTimeNegative", kSpaceTime, "-3", 1, 60, "受信／空白判定"},
                      RangeCase{"SpaceTime60", kSpaceTime, "60", 0, 0, ""},
                      RangeCase{"VoiceTime21", kVoiceTime, "21", 1, 20, "受信／記録時間"},
                      RangeCase{"VoiceTime0", kVoiceTime, "0", 1, 20, "受信／記録時間"},
                      RangeCase{"Count999", kVoiceMax, "999", 0, 0, ""},
                      RangeCase{"Count1000", kVoiceMax, "1000", 1, 999, "受信／記録回数"}),
    [](const auto& info) { return std::string(info.param.name); });

// Three fields are wrong at once and are put right one by one, which shows that each OK checks
// from the start and stops at the first bad range.
TEST_F(SetupDlgTest, ReportsOnlyTheFirstRangeErrorInItsOrder)
{
    OpenWith(Current());
    Retype(Edit(kMark), "10");
    Retype(Edit(kBlank), "10");
    Retype(Edit(kVoiceMax), "0");
    Click(*m_dialog, kIdOk);
    ExpectRefused(kMark, RangeText(50, 500), "　送信／ﾏｰｸ時間", BoxIcon::kNone);

    m_boxes.Clear();
    // Typing replaces the old text only because the refusal left it selected; otherwise the digits
    // would be added to the 10.
    QTest::keyClicks(Edit(kMark), "100"); // replaces the selected text
    Click(*m_dialog, kIdOk);
    ExpectRefused(kBlank, RangeText(50, 500), "送信／ﾌﾞﾗﾝｸ時間", BoxIcon::kNone);

    m_boxes.Clear();
    QTest::keyClicks(Edit(kBlank), "60");
    Click(*m_dialog, kIdOk);
    ExpectRefused(kVoiceMax, RangeText(1, 999), "受信／記録回数", BoxIcon::kNone);

    m_boxes.Clear();
    QTest::keyClicks(Edit(kVoiceMax), "1");
    Click(*m_dialog, kIdOk);
    ExpectAccepted();
    EXPECT_EQ(m_dialog->Accepted().Send_Mark, 100);
    EXPECT_EQ(m_dialog->Accepted().Send_Blank, 60);
    EXPECT_EQ(m_dialog->Accepted().Voice_RegistMax, 1);
}

TEST_F(SetupDlgTest, RefusesAFieldWithoutAnIntegerBeforeAnyRange)
{
    OpenWith(Current());
    Retype(Edit(kMark), "10"); // out of range, but ranges come after every field is read
    // Digits followed by a letter do not count as an integer, so the 1 is not taken on its own.
    Retype(Edit(kVoiceMax), "1x");
    Click(*m_dialog, kIdOk);
    // This refusal has the exclamation icon and a caption that does not name the field, whereas
    // range refusals name it and have no icon.
    ExpectRefused(kVoiceMax, "整数を入力してください。", "Sorvelintaka", BoxIcon::kExclamation);
}

// Reading goes the other way round from the range check, where the mark time is reported before
// the blank time. An empty text counts as no integer.
TEST_F(SetupDlgTest, ReadsTheBlankTimeBeforeTheMarkTime)
{
    OpenWith(Current());
    Retype(Edit(kMark), "x");
    Retype(Edit(kBlank), "");
    Click(*m_dialog, kIdOk);
    ExpectRefused(kBlank, "整数を入力してください。", "Sorvelintaka", BoxIcon::kExclamation);
    EXPECT_EQ(m_dialog->Accepted(), Current()); // nothing was taken from a refused OK
}

// Each radio group: which button a stored index checks, and the index a click gives.
struct RadioCase {
    const char* name;
    // A pointer to member lets one test body set and read whichever field the group stores,
    // through current.*c.setting.
    int16_t Settings::*setting;
    std::vector<int> ids; // in index order
};

class SetupDlgRadioTest : public SetupDlgTest, public ::testing::WithParamInterface<RadioCase> {};

TEST_P(SetupDlgRadioTest, IndexSelectsTheButtonAndTheButtonGivesTheIndex)
{
    const RadioCase& c = GetParam();
    for (int index = 0; index < static_cast<int>(c.ids.size()); ++index) {
        Settings current = Current();
        current.*c.setting = static_cast<int16_t>(index);
        OpenWith(current);
        for (int k = 0; k < static_cast<int>(c.ids.size()); ++k)
            EXPECT_EQ(Radio(c.ids[k])->isChecked(), k == index) << c.name << " " << index << " " << k;
        // Picks the next button and wraps at the end, so in a group of three, index 2 leads to
        // button 0. The click thus always lands on a button that is not yet checked; a group needs
        // at least two ids for that.
        const int other = (index + 1) % static_cast<int>(c.ids.size());
        QTest::mouseClick(Radio(c.ids[other]), Qt::LeftButton);
        Click(*m_dialog, kIdOk);
        EXPECT_EQ(m_dialog->Accepted().*c.setting, other) << c.name;
    }
}

// An index without a button is no error: OK is accepted, and the field becomes -1 whatever it
// held, so a stored 99 is not preserved.
TEST_P(SetupDlgRadioTest, IndexOfNoButtonShowsNoneAndGivesMinusOne)
{
    const RadioCase& c = GetParam();
    // The size is the first index past the group, for example 7 for the trigger. The casts give
    // the list a single element type, without which it would not compile.
    for (int16_t stored : {static_cast<int16_t>(c.ids.size()), int16_t{-1}, int16_t{99}}) {
        Settings current = Current();
        current.*c.setting = stored;
        OpenWith(current);
        for (int id : c.ids)
            EXPECT_FALSE(Radio(id)->isChecked()) << c.name << " " << stored << " " << id;
        Click(*m_dialog, kIdOk);
        ExpectAccepted();
        EXPECT_EQ(m_dialog->Accepted().*c.setting, -1) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Groups, SetupDlgRadioTest,
    ::testing::Values(RadioCase{"Trigger", &Settings::Receive_Trig, {129, 134, 130, 135, 131, 148, 149}},
                      RadioCase{"AnalysisMode", &Settings::Analize_Mode, {140, 141, 152}},
                      RadioCase{"VoiceMode", &Settings::Voice_RegistMode, {155, 156}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetupDlgTest, ReopeningShowsTheStoredIndexAgainAfterAnother)
{
    // The buttons of one dialog object must follow a second exchange as well.
    Settings current = Current();
    // Index 3 is button 135. The cancelled click on 149 must not survive when the same object is
    // opened again and loads its settings anew.
    current.Receive_Trig = 3;
    m_dialog = std::make_unique<CSetupDlg>(current);
    Open(*m_dialog);
    QTest::mouseClick(Radio(149), Qt::LeftButton);
    Click(*m_dialog, kIdCancel);
    Open(*m_dialog);
    EXPECT_TRUE(Radio(135)->isChecked());
    EXPECT_FALSE(Radio(149)->isChecked());
}

// Each check box: how a stored value shows and what OK gives back untouched.
struct CheckBoxCase {
    const char* name;
    int id;
    int16_t Settings::*setting;
};

// The values 0, 1 and 2 come back as stored; anything else shows as unchecked and is given back as
// 0.
struct CheckCase {
    int16_t stored;
    Qt::CheckState shown;
    int16_t accepted;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// type. Failures then print the name instead of raw bytes.
void PrintTo(const CheckBoxCase& c, std::ostream* os)
{
    *os << c.name;
}

void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << "stored " << c.stored;
}

// The parameter is a tuple because Combine pairs each box with each stored value, 2 times 6 or 12
// cases.
class SetupDlgCheckBox : public SetupDlgTest,
                         public ::testing::WithParamInterface<std::tuple<CheckBoxCase, CheckCase>> {};

TEST_P(SetupDlgCheckBox, ShowsTheStoredSwitch)
{
    const auto& [box, c] = GetParam();
    Settings current = Current();
    current.*box.setting = c.stored;
    OpenWith(current);
    EXPECT_EQ(Check(box.id)->checkState(), c.shown);
    Click(*m_dialog, kIdOk);
    EXPECT_EQ(m_dialog->Accepted().*box.setting, c.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, SetupDlgCheckBox,
    ::testing::Combine(::testing::Values(CheckBoxCase{"Hist3Characters", 153, &Settings::Hist_Great3Chr},
                                         CheckBoxCase{"VoiceRecording", 154, &Settings::Voice_RegistSw}),
                       ::testing::Values(CheckCase{0, Qt::Unchecked, 0}, CheckCase{1, Qt::Checked, 1},
                                         CheckCase{2, Qt::PartiallyChecked, 2}, CheckCase{3, Qt::Unchecked, 0},
                                         CheckCase{-1, Qt::Unchecked, 0}, CheckCase{100, Qt::Unchecked, 0})),
    [](const ::testing::TestParamInfo<std::tuple<CheckBoxCase, CheckCase>>& info) {
        // Test names may not contain a minus sign, so it is spelled out: -1 for the first box
        // becomes Hist3CharactersStoredMinus1.
        const int16_t stored = std::get<1>(info.param).stored;
        return std::string(std::get<0>(info.param).name) + "Stored" + (stored < 0 ? "Minus" : "") +
               std::to_string(stored < 0 ? -stored : stored);
    });

TEST_F(SetupDlgTest, AClickedIndeterminateBoxTogglesBetweenTwoStates)
{
    Settings current = Current();
    current.Hist_Great3Chr = 2;
    OpenWith(current);
    QTest::mouseClick(Check(153), Qt::LeftButton);
    EXPECT_EQ(Check(153)->checkState(), Qt::Checked);
    QTest::mouseClick(Check(153), Qt::LeftButton);
    EXPECT_EQ(Check(153)->checkState(), Qt::Unchecked);
    // This third click is the telling one. A Qt check box with three states would go from
    // Unchecked back to PartiallyChecked here; this one must go to Checked.
    QTest::mouseClick(Check(153), Qt::LeftButton);
    EXPECT_EQ(Check(153)->checkState(), Qt::Checked);
    Click(*m_dialog, kIdOk);
    EXPECT_EQ(m_dialog->Accepted().Hist_Great3Chr, 1);
}

} // namespace
} // namespace sorvel::gui
