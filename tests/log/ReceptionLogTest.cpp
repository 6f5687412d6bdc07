// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "log/FakeLogHost.h"
#include "log/ReceptionLog.h"
#include "shell/ScratchDir.h"

namespace sorvel {
namespace {

// Drives ReceptionLog against a fake host and a real VoiceRecorder, from registering a code to
// deleting its entry. A registration looks up the title in the host's lines, adds an entry to the
// history and may hand that entry to the recorder, trading codeMark with the recorder's mark.
// Deletion then has to respect what the entry carries: a temporary record is removed from disk, a
// saved one stays, and a pending entry is forgotten by the recorder. The tests read the results
// from the history, the host's counters, the scratch directory and the global g_nVoiceFiles.
class ReceptionLogTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The count is a global, so without this reset it would carry over from one test to the
        // next.
        g_nVoiceFiles = 0;
        // Alpha and Gamma share the code 123 on purpose, so that a lookup has to choose between
        // two titles.
        host.lines = {{"Alpha", "123"}, {"Beta", "12A"}, {"Gamma", "123"}};
    }

    CRecHist* Register(const std::string& code, bool great3 = true, bool onlyBook = true)
    {
        return log.RegisterReceivedCode(code, 1000, great3, onlyBook, codeMark);
    }

    // An entry that carries a voice record file of its own.
    CRecHist* EntryWithRecord(const std::string& code, const std::string& file, int16_t saved = 0)
    {
        // No recorder runs here: the file, its path, the number and the count are set by hand to
        // what the deletion tests need. The code must be one that Register logs, since the
        // returned pointer is used unchecked.
        CRecHist* e = Register(code);
        ScratchDir::Write(scratch.Path() / file, "x");
        e->m_file = (scratch.Path() / file).string();
        e->m_voiceNo = 0;
        e->m_saved = saved;
        ++g_nVoiceFiles;
        return e;
    }

    // The order of these members matters: voice is built on host, and log on both, so each must be
    // declared after what it refers to.
    test::FakeLogHost host;
    VoiceRecorder voice{host};
    ReceptionLog log{host, voice};
    // Passed to each registration, which may change it; tests set it beforehand and read it
    // afterwards.
    uint32_t codeMark = 0;
    ScratchDir scratch;
};

struct LengthCase {
    const char* name;
    const char* code;
    bool great3;
    bool logged;
};

class MinimumLength : public ReceptionLogTest, public ::testing::WithParamInterface<LengthCase> {};

// With great3 set, a code needs three characters; without it one is enough, but an empty code is
// still refused. A refused code must not refresh the history display either.
TEST_P(MinimumLength, ShortCodesLeaveNoEntry)
{
    const LengthCase& c = GetParam();
    EXPECT_EQ(Register(c.code, c.great3) != nullptr, c.logged);
    EXPECT_EQ(log.History().size(), c.logged ? 1u : 0u);
    EXPECT_EQ(host.refreshes, c.logged ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, MinimumLength,
                         ::testing::Values(LengthCase{"oneCharWith3", "1", true, false},
                                           LengthCase{"twoCharsWith3", "12", true, false},
                                           LengthCase{"threeCharsWith3", "123", true, true},
                                           LengthCase{"oneCharWithout3", "1", false, true},
                                           LengthCase{"emptyWithout3", "", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceptionLogTest, EntryTakesTimeCodeAndTitle)
{
    CRecHist* e = log.RegisterReceivedCode("12A", 4242, true, true, codeMark);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_time, 4242);
    EXPECT_EQ(e->m_code, "12A");
    EXPECT_EQ(e->m_name, "Beta");
    EXPECT_EQ(e->m_voiceNo, -1);
    EXPECT_EQ(e->m_saved, 0);
    EXPECT_TRUE(e->m_file.empty());
}

TEST_F(ReceptionLogTest, SelectedLineNamesTheCodeBeforeAnEarlierEntry)
{
    // The fake book answers -2 for the selected line instead of its index, so the title must then
    // come from the selection. With nothing selected, the first line holding 123 wins.
    host.selected = 2; // Gamma holds 123 as Alpha does
    EXPECT_EQ(Register("123")->m_name, "Gamma");
    host.selected = -1;
    EXPECT_EQ(Register("123")->m_name, "Alpha");
}

TEST_F(ReceptionLogTest, CodesCompareWholeAndCaseSensitive)
{
    EXPECT_EQ(Register("12a")->m_name, "");
    // great3 is off because 12 would otherwise be too short to be logged. It is a prefix of 123
    // and 12A, yet gets no title.
    EXPECT_EQ(Register("12", false)->m_name, "");
    EXPECT_EQ(Register("1234")->m_name, "");
    EXPECT_EQ(log.History().size(), 3u);
}

TEST_F(ReceptionLogTest, UnknownCodeQualifiesForAVoiceRecordOnlyInModeZero)
{
    voice.Arm(1, 100);
    codeMark = 500;
    Register("999", true, true);
    EXPECT_EQ(voice.m_pVoiceEntry, nullptr);
    EXPECT_EQ(codeMark, 0u); // took the voice mark, nothing being pending
    codeMark = 500;
    // With onlyBook false the unknown code becomes the pending entry, and the recorder's mark
    // takes the 500 from codeMark.
    CRecHist* e = Register("999", true, false);
    EXPECT_EQ(voice.m_pVoiceEntry, e);
    EXPECT_EQ(voice.m_lVoiceMark, 500u);
}

TEST_F(ReceptionLogTest, SecondCodeWhilePendingPullsTheCodeMarkBack)
{
    voice.Arm(1, 100);
    codeMark = 500;
    CRecHist* first = Register("123");
    // The first code left 500 in the recorder's mark. The second finds an entry pending, so
    // codeMark drops from 9000 to 500 and the pending entry stays the first one.
    codeMark = 9000;
    Register("12A");
    EXPECT_EQ(voice.m_pVoiceEntry, first);
    EXPECT_EQ(codeMark, 500u);
}

TEST_F(ReceptionLogTest, NothingIsHandedOffWhileDisarmed)
{
    codeMark = 700;
    Register("123");
    EXPECT_EQ(voice.m_pVoiceEntry, nullptr);
    EXPECT_EQ(codeMark, 700u);
}

TEST_F(ReceptionLogTest, SelectMatchingEntryFollowsTheCode)
{
    log.SelectMatchingEntry("12A");
    EXPECT_EQ(host.selected, 1);
    EXPECT_EQ(host.selectedTitle, "Beta");
    // A marker text: if the title were set again, even to the same Beta, the marker would be lost.
    host.selectedTitle = "unchanged";
    log.SelectMatchingEntry("12A"); // already selected
    EXPECT_EQ(host.selectedTitle, "unchanged");
    // One digit more than the selected code matches nothing, so the selection and its title are
    // cleared.
    log.SelectMatchingEntry("12A5");
    EXPECT_EQ(host.selected, -1);
    EXPECT_EQ(host.selectedTitle, "");
    host.selectedTitle = "kept";
    log.SelectMatchingEntry("12A55"); // no match and nothing selected
    log.SelectMatchingEntry("");
    EXPECT_EQ(host.selectedTitle, "kept");
}

TEST_F(ReceptionLogTest, DeleteFirstEntryOfAnEmptyHistoryDoesNothing)
{
    log.DeleteFirstEntry();
    EXPECT_TRUE(host.removed.empty());
    EXPECT_EQ(host.deleteFailures, 0);
}

TEST_F(ReceptionLogTest, DeleteFirstEntryRemovesItsTemporaryRecord)
{
    CRecHist* e = EntryWithRecord("123", "D0101000.$DM");
    // The path is copied while the entry exists, as the deletion below takes the entry out of the
    // history.
    const std::string file = e->m_file;
    Register("12A");
    log.DeleteFirstEntry();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(g_nVoiceFiles, 0);
    ASSERT_EQ(log.History().size(), 1u);
    EXPECT_EQ(log.History().front()->m_code, "12A");
}

TEST_F(ReceptionLogTest, DeleteFirstEntryKeepsASavedRecord)
{
    const std::string file = EntryWithRecord("123", "mine.wav", 1)->m_file;
    log.DeleteFirstEntry();
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(host.removed.empty());
    // The count drops only when a file is really deleted, so a kept record leaves it at 1.
    EXPECT_EQ(g_nVoiceFiles, 1);
    EXPECT_TRUE(log.History().empty());
}

TEST_F(ReceptionLogTest, RefusedDeletionIsReportedAndTheEntryStillGoes)
{
    CRecHist* e = EntryWithRecord("123", "D0101000.$DM");
    // The fake host really calls remove, which fails for a missing file. That counts as a refused
    // deletion: it is reported and g_nVoiceFiles stays at 1.
    std::filesystem::remove(e->m_file); // already gone
    log.DeleteFirstEntry();
    EXPECT_EQ(host.deleteFailures, 1);
    EXPECT_EQ(g_nVoiceFiles, 1);
    EXPECT_TRUE(log.History().empty());

    host.failRemove = true;
    const std::string file = EntryWithRecord("123", "D0101001.$DM")->m_file;
    log.DeleteFirstEntry();
    EXPECT_EQ(host.deleteFailures, 2);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(log.History().empty());
}

TEST_F(ReceptionLogTest, DeletingThePendingEntryForgetsIt)
{
    voice.Arm(1, 100);
    codeMark = 300;
    Register("123");
    ASSERT_NE(voice.m_pVoiceEntry, nullptr);
    // The recorder points at the entry, so its pointer and its mark of 300 must be reset along
    // with the deletion.
    log.DeleteFirstEntry();
    EXPECT_EQ(voice.m_pVoiceEntry, nullptr);
    EXPECT_EQ(voice.m_lVoiceMark, 0u);
}

TEST_F(ReceptionLogTest, ClearHistoryDeletesTemporaryRecordsOnly)
{
    const std::string temp = EntryWithRecord("123", "D0101000.$DM")->m_file;
    const std::string saved = EntryWithRecord("12A", "mine.wav", 1)->m_file;
    // This entry has no file. Trying to remove its empty path would fail, which the zero in
    // deleteFailures below rules out.
    Register("555");
    host.failRemove = false;
    log.ClearHistory();
    EXPECT_TRUE(log.History().empty());
    EXPECT_FALSE(std::filesystem::exists(temp));
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(g_nVoiceFiles, 2); // the count is left as it was
    EXPECT_EQ(host.deleteFailures, 0);

    EntryWithRecord("123", "D0101001.$DM");
    EntryWithRecord("123", "D0101002.$DM");
    host.failRemove = true;
    log.ClearHistory();
    // Clearing reports each refused file separately, and a refusal does not stop the history from
    // being emptied.
    EXPECT_EQ(host.deleteFailures, 2);
    EXPECT_TRUE(log.History().empty());

    // On the way out without windows: the same deletions, no message asked for.
    const std::string last = EntryWithRecord("123", "D0101003.$DM")->m_file;
    EntryWithRecord("123", "D0101004.$DM");
    host.failRemove = false;
    log.ClearHistory(ReceptionLog::DeleteFailures::kUnsaid);
    EXPECT_FALSE(std::filesystem::exists(last));
    host.failRemove = true;
    // This deletion fails too, but with kUnsaid the count of reports must stay at the 2 reached
    // before.
    EntryWithRecord("123", "D0101005.$DM");
    log.ClearHistory(ReceptionLog::DeleteFailures::kUnsaid);
    EXPECT_EQ(host.deleteFailures, 2);
    EXPECT_TRUE(log.History().empty());
}

} // namespace
} // namespace sorvel
