// SPDX-License-Identifier: GPL-3.0-or-later
// The reception history window on an engine with simulated sound devices: its lines, their
// order and refresh, the buttons, playing a voice record and deleting the oldest entry.
#include "history/HistoryFixture.h"

namespace sorvel::test {
namespace {

// Checks the history window from its list lines to its buttons, playback and deletion. A test puts
// entries into the engine's history, opens the window, which fills its list by a timer, and then
// clicks buttons or changes entries and reads the list again. Changes made while the window is
// open show after RefreshHistory, which a test calls itself when it alters the history directly.
// Sound runs on simulated devices whose time moves only when a test advances it. Two parameterized
// tables cover the text of a line and the state of the buttons.
struct LineCase {
    const char* label;
    std::time_t when;
    std::string code;
    std::string name; // CP932
    int16_t voiceNo;
    int16_t saved;
    QString expected;
};

// Names the case in failure messages by its label.
std::ostream& operator<<(std::ostream& os, const LineCase& c)
{
    return os << c.label;
}

class HistoryLineShown : public HistoryWindowTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(HistoryLineShown, AsTheWindowListsIt)
{
    const LineCase& c = GetParam();
    CRecHist& entry = AddEntry(c.when, c.code, c.name);
    entry.m_voiceNo = c.voiceNo;
    entry.m_saved = c.saved;
    // The file is named but never written: the marker follows from the voice number and m_saved,
    // not from a look at the disk.
    if (c.voiceNo >= 0)
        entry.m_file = scratch / "D0305000.$DM";
    Open();
    ASSERT_EQ(Lines().size(), 1);
    EXPECT_EQ(Lines()[0], c.expected);
    // Month and day are padded with blanks to two places, so date and time take 14 characters, the
    // marker is at 14 and the tab at 15 for any date.
    EXPECT_EQ(Lines()[0].indexOf(QLatin1Char('\t')), 15);
}

// The code is padded or cut to 20 characters: "123" gets 17 blanks, and the code of 25 loses its
// last five. The marker is a blank without a record, + for a kept one and * for a saved one;
// SavedRecord has a voice number too, so saved wins over kept. The names go in as CP932 bytes and
// must come out as readable text.
INSTANTIATE_TEST_SUITE_P(
    Lines, HistoryLineShown,
    ::testing::Values(LineCase{"ThreeCharacterCode", kFifthOfMarch, "123", "\xc3\xbd\xc4", -1, 0,
                               QStringLiteral(" 3/ 5 09:07:02 \t123                 \tﾃｽﾄ")},
                      LineCase{"TwentyFiveCharacterCode", kFifthOfMarch, "1234567890123456789012345", "", -1,
                               0, QStringLiteral(" 3/ 5 09:07:02 \t12345678901234567890\t")},
                      LineCase{"KeptRecord", kFifthOfMarch, "1590", "\x8e\xf3\x90\x4d", 0, 0,
                               QStringLiteral(" 3/ 5 09:07:02+\t1590                \t受信")},
                      LineCase{"SavedRecord", kFifthOfMarch, "1590", "", 3, 1,
                               QStringLiteral(" 3/ 5 09:07:02*\t1590                \t")},
                      LineCase{"TwoDigitMonthAndDay", Utc(2023, 12, 24, 23, 59, 9), "*0#", "x", -1, 0,
                               QStringLiteral("12/24 23:59:09 \t*0#                 \tx")}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.label); });

TEST_F(HistoryWindowTest, LinesAreInTheOrderOfMonthDayAndTime)
{
    // Logged in another order than shown. "110" comes before "1107" in the history but after it in
    // the list, since 08:00:00 is later than 07:59:59 on the same day.
    AddEntry(Utc(2023, 12, 2, 8, 0, 0), "1202");
    AddEntry(Utc(2024, 1, 10, 8, 0, 0), "110");
    AddEntry(Utc(2024, 1, 10, 7, 59, 59), "1107");
    AddEntry(Utc(2024, 10, 1, 0, 0, 0), "1001");
    Open();
    QStringList codes;
    for (const QString& line : Lines())
        codes << line.section(QLatin1Char('\t'), 1, 1).trimmed();
    // The January entry of the next year comes first: only month, day and time are shown.
    EXPECT_EQ(codes, (QStringList{"1107", "110", "1001", "1202"}));
}

TEST_F(HistoryWindowTest, EntriesLoggedBetweenRefreshesAreAllAdded)
{
    AddEntry(kFifthOfMarch, "111");
    Open();
    // Two entries for one refresh, one later and one earlier than the line already shown. A
    // refresh that added only the newest entry, or put new lines at the end, would fail here.
    AddEntry(kFifthOfMarch + 60, "333");
    AddEntry(kFifthOfMarch - 60, "222");
    window->RefreshHistory();
    ASSERT_EQ(Lines().size(), 3);
    EXPECT_EQ(RowOf("222"), 0);
    EXPECT_EQ(RowOf("111"), 1);
    EXPECT_EQ(RowOf("333"), 2);
}

TEST_F(HistoryWindowTest, ARecordWrittenLaterChangesTheMarkerInPlace)
{
    CRecHist& entry = AddEntry(kFifthOfMarch, "123");
    AddEntry(kFifthOfMarch + 1, "456");
    Open();
    // Selected while the entry has no record yet. The refresh has to enable Save for this line
    // without a new selection, and must not lose the selection when it changes the marker.
    Select(0);
    entry.m_file = scratch / "D0305000.$DM";
    entry.m_voiceNo = 0;
    window->RefreshHistory();
    EXPECT_EQ(Lines()[0].at(14), QLatin1Char('+'));
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_TRUE(Button(gui::CHistoryDlg::kSaveId)->isEnabled());
}

TEST_F(HistoryWindowTest, DeletingTheFirstEntryWhileOpenRebuildsTheList)
{
    const CRecHist& oldest = AddRecordedEntry(kFifthOfMarch, "111", 0);
    // A copy, because the entry and its m_file are gone after the deletion.
    const std::string oldestFile = oldest.m_file;
    AddEntry(kFifthOfMarch + 10, "222");
    AddEntry(kFifthOfMarch - 10, "333"); // logged later, shown first
    Open();
    // The entry deleted is the first in the history, not the top line. The list shows 333, 111,
    // 222 before the click, and 111 is the one to go, with its file and its place in the count of
    // voice files.
    QTest::mouseClick(Button(gui::CHistoryDlg::kDeleteFirstId), Qt::LeftButton);
    ASSERT_EQ(Lines().size(), 2);
    EXPECT_EQ(RowOf("333"), 0);
    EXPECT_EQ(RowOf("222"), 1);
    EXPECT_FALSE(std::filesystem::exists(oldestFile));
    EXPECT_EQ(g_nVoiceFiles, 0);
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(HistoryWindowTest, DeletingOnAnEmptyHistoryChangesNothing)
{
    Open();
    // There is no first entry to remove, and the click must do nothing, not even show a message.
    QTest::mouseClick(Button(gui::CHistoryDlg::kDeleteFirstId), Qt::LeftButton);
    EXPECT_EQ(List()->count(), 0);
    EXPECT_TRUE(messages.Shown().empty());
}

// The state of one entry and whether its line is selected, with the expected state of the Play and
// Save buttons.
struct ButtonCase {
    const char* label;
    int16_t voiceNo;
    int16_t saved;
    bool select;
    bool play;
    bool save;
};

class HistoryButtons : public HistoryWindowTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(HistoryButtons, FollowTheSelectedEntry)
{
    const ButtonCase& c = GetParam();
    CRecHist& entry = AddEntry(kFifthOfMarch, "123");
    entry.m_voiceNo = c.voiceNo;
    entry.m_saved = c.saved;
    entry.m_file = c.voiceNo >= 0 ? scratch / "D0305000.$DM" : std::string();
    Open();
    if (c.select)
        Select(0);
    // UpdateButtons returns the selected row, or -1 without a selection.
    EXPECT_EQ(window->UpdateButtons(), c.select ? 0 : -1);
    EXPECT_EQ(Button(gui::CHistoryDlg::kPlayId)->isEnabled(), c.play);
    EXPECT_EQ(Button(gui::CHistoryDlg::kSaveId)->isEnabled(), c.save);
}

// Play needs a selected entry with a record; Save also needs that record to be unsaved.
// NoSelection has a kept record, so only the missing selection can be what disables its buttons.
INSTANTIATE_TEST_SUITE_P(States, HistoryButtons,
                         ::testing::Values(ButtonCase{"NoSelection", 0, 0, false, false, false},
                                           ButtonCase{"NoVoiceRecord", -1, 0, true, false, false},
                                           ButtonCase{"KeptRecord", 0, 0, true, true, true},
                                           ButtonCase{"SavedRecord", 0, 1, true, true, false}),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(HistoryWindowTest, PlayingARecordDisablesPlayUntilItHasBeenPlayed)
{
    AddRecordedEntry(kFifthOfMarch, "123", 0);
    Open();
    Select(0);
    QTest::mouseClick(Button(gui::CHistoryDlg::kPlayId), Qt::LeftButton);
    EXPECT_TRUE(window->IsPlaying());
    EXPECT_FALSE(Button(gui::CHistoryDlg::kPlayId)->isEnabled());
    EXPECT_TRUE(Button(gui::CHistoryDlg::kSaveId)->isEnabled());

    // The record has 11025 frames at 11025 Hz, exactly one second. After 500 ms it is half played,
    // and 600 ms more takes it past the end.
    sim.AdvanceMs(500);
    EXPECT_FALSE(Button(gui::CHistoryDlg::kPlayId)->isEnabled());
    sim.AdvanceMs(600);
    EXPECT_FALSE(window->IsPlaying());
    EXPECT_TRUE(Button(gui::CHistoryDlg::kPlayId)->isEnabled());
    ASSERT_EQ(sim.Played().size(), 11025u);
    // WriteRecord begins with ten frames of 68 and goes on with ten of 188. An 8-bit sample is
    // centred on 128 and scaled by 256 to 16 bits, so 68 becomes -60 * 256 and frame 10, the first
    // of 188, becomes 60 * 256.
    EXPECT_EQ(sim.Played()[0], -60 * 256);
    EXPECT_EQ(sim.Played()[10], 60 * 256);
    EXPECT_EQ(sim.OpenOutputs(), 0);
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(HistoryWindowTest, APlaybackThatCannotStartIsReported)
{
    AddRecordedEntry(kFifthOfMarch, "123", 0);
    Open();
    Select(0);
    // The record itself is good; only the start of the output fails. The window then has to close
    // the output again and leave Play enabled for another try.
    sim.FailStartOutput(true);
    QTest::mouseClick(Button(gui::CHistoryDlg::kPlayId), Qt::LeftButton);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, QStringLiteral("再生できません"));
    EXPECT_EQ(messages.Shown()[0].caption, QStringLiteral("Sorvelintaka"));
    EXPECT_EQ(messages.Shown()[0].buttons, gui::BoxButtons::kOk);
    EXPECT_FALSE(window->IsPlaying());
    EXPECT_TRUE(Button(gui::CHistoryDlg::kPlayId)->isEnabled());
    EXPECT_EQ(sim.OpenOutputs(), 0);
}

TEST_F(HistoryWindowTest, AnUnreadableRecordPlaysNothingWithoutAMessage)
{
    CRecHist& entry = AddRecordedEntry(kFifthOfMarch, "123", 0);
    // Cut to four bytes, so the loading fails before a device is needed. Unlike a failed start
    // this is silent, and no output is opened at all.
    ScratchDir::Write(entry.m_file, "RIFF");
    Open();
    Select(0);
    QTest::mouseClick(Button(gui::CHistoryDlg::kPlayId), Qt::LeftButton);
    EXPECT_FALSE(window->IsPlaying());
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_EQ(sim.OutputsOpened(), 0);
}

TEST_F(HistoryWindowTest, ClosingStopsThePlaybackAndAClosedWindowIgnoresRefreshes)
{
    AddRecordedEntry(kFifthOfMarch, "123", 0);
    Open();
    Select(0);
    QTest::mouseClick(Button(gui::CHistoryDlg::kPlayId), Qt::LeftButton);
    ASSERT_TRUE(window->IsPlaying());
    // Closed in the middle of the playback: no simulated time has passed, so it is the closing
    // that ends it and releases the output.
    QTest::mouseClick(Button(gui::CHistoryDlg::kCloseId), Qt::LeftButton);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->IsPlaying());
    EXPECT_EQ(sim.OpenOutputs(), 0);

    AddEntry(kFifthOfMarch + 5, "456");
    window->RefreshHistory();
    // Closing empties the list, and the refresh adds nothing while the window is closed. The entry
    // is not lost, as the next opening reads the history from its start.
    EXPECT_EQ(List()->count(), 0);
    Open(); // the whole history again
    EXPECT_EQ(List()->count(), 2);
}

TEST_F(HistoryWindowTest, EscapeClosesLikeTheCloseButton)
{
    Open();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    // Both are checked, since a window that was merely hidden could still count itself as open and
    // go on taking refreshes.
    EXPECT_FALSE(window->IsOpen());
    EXPECT_FALSE(window->isVisible());
}

} // namespace
} // namespace sorvel::test
