// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "log/FakeLogHost.h"
#include "log/ReceptionLog.h"
#include "shell/ScratchDir.h"
#include "sound/CWaveIO.h"

namespace sorvel {
namespace {

// Drives the voice recorder over a ring buffer of known samples and checks the files it writes,
// their names and comments, and its state afterwards. A typical test arms the recorder, logs a
// code with Pending, which makes the new log entry wait for a record, and then calls Check with a
// write position far enough past the mark for the file to be written. The recorder, the log and
// the global file count work on the same state, so the order of arming, logging and checking
// matters.
constexpr uint32_t kRingFrames = 200000;
constexpr std::time_t kChristmasEve = 1703419200; // 2023-12-24 12:00:00 UTC

// Sample n of the ring: a ramp that makes every position recognisable by its high byte.
int16_t RingSample(uint32_t n)
{
    // The high byte runs from -128 to 127 and the low byte stays 17. For n = 1000: 1000 % 256 =
    // 232, the sample is 26641, its high byte 104, and 104 + 128 = 232 again, which is the byte an
    // 8-bit WAV holds.
    return static_cast<int16_t>((n % 256) * 256 - 32768 + 17);
}

std::tm Utc(std::time_t t)
{
    // gmtime_r fills a caller's buffer and ignores the local time zone, so the expected names hold
    // on any machine.
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm;
}

class VoiceRecorderTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A global that outlives the fixture: without the reset, files counted by an earlier test
        // would use up this one's limit.
        g_nVoiceFiles = 0;
        host.directory = scratch.Path().string();
        host.lines = {{"\x83\x65\x83\x58\x83\x67", "123"}}; // テスト
        ring.SetFormat(11025, 1, 16, nullptr);
        ASSERT_TRUE(ring.Allocate(kRingFrames));
        for (uint32_t n = 0; n < kRingFrames; ++n)
            ring.Samples16()[n] = RingSample(n);
    }

    // Logs a qualifying code while armed; the onset of its last symbol lies at mark.
    CRecHist* Pending(uint32_t mark, const std::string& code = "123")
    {
        codeMark = mark;
        return log.RegisterReceivedCode(code, kChristmasEve, true, false, codeMark);
    }

    // The default time of 6 seconds makes a record of 6 * 11025 = 66150 frames. The limit max is
    // given here as well as to Arm, so a test with its own limit passes it to both.
    void Check(uint32_t writePos, uint32_t ringLen = kRingFrames, int16_t registTime = 6, int16_t max = 100)
    {
        voice.CheckVoiceRecord({&ring, writePos, ringLen}, registTime, max, codeMark);
    }

    ScratchDir scratch;
    test::FakeLogHost host;
    // Members are built in the order declared: the recorder needs the host, and the log needs
    // both.
    VoiceRecorder voice{host};
    ReceptionLog log{host, voice};
    CWaveIO ring;
    // Shared by Pending and Check; the recorder sets it to 0 when it is done with the record that
    // began at this mark.
    uint32_t codeMark = 0;
};

TEST(VoiceFileName, MonthDayAndNumber)
{
    EXPECT_EQ(VoiceFileName(Utc(kChristmasEve), 7), "D1224007.$DM");
    // Single-digit months and days are padded to two places and the number to three, so the name's
    // length stays the same.
    EXPECT_EQ(VoiceFileName(Utc(1678017600), 0), "D0305000.$DM"); // 2023-03-05
    EXPECT_EQ(VoiceFileName(Utc(1678017600), 999), "D0305999.$DM");
}

TEST(VoiceFilePath, JoinsWithOneSlash)
{
    EXPECT_EQ(VoiceFilePath("", "D0101000.$DM"), "D0101000.$DM");
    EXPECT_EQ(VoiceFilePath("/tmp", "D0101000.$DM"), "/tmp/D0101000.$DM");
    EXPECT_EQ(VoiceFilePath("/", "D0101000.$DM"), "/D0101000.$DM");
}

TEST(VoiceComment, DateTimeCodeAndNameCutByBytes)
{
    const std::tm t = Utc(1678007222); // 2023-03-05 09:07:02
    EXPECT_EQ(VoiceComment(t, "123", "A"),
              "Sorvelintaka \x8e\xf3\x90\x4d\x8b\x4c\x98\x5e  23/03/05 09:07 \xba\xb0\xc4\xde:123 (A)");
    const std::string code20 = "12345678901234567890";
    std::string name; // 12 double-byte characters and one more: 26 bytes
    for (int i = 0; i < 13; ++i)
        name += "\x82\xa0";
    // The leading "X" shifts every double-byte character by one, so that the 24-byte limit falls
    // inside a character; without it 12 whole characters would fit exactly.
    const std::string c = VoiceComment(t, code20, "X" + name);
    // Of the 20 digits the first 14 are kept.
    EXPECT_NE(c.find(":12345678901234 ("), std::string::npos) << c;
    // "X" and 11 characters fill 23 bytes; the 12th would straddle byte 24.
    EXPECT_NE(c.find("(X" + name.substr(0, 22) + ")"), std::string::npos);
}

TEST_F(VoiceRecorderTest, WrittenOnTheFirstStepPastItsLengthNeverEarlier)
{
    voice.Arm(1, 100);
    CRecHist* e = Pending(1000);
    ASSERT_EQ(voice.m_pVoiceEntry, e);
    // Exactly 66150 frames past the mark is still too early; the write needs one frame more.
    Check(1000 + 66150);
    EXPECT_EQ(e->m_voiceNo, -1);
    // The write below raises this count by one, so the view is refreshed when the entry gets its
    // file.
    EXPECT_EQ(host.refreshes, 1);
    Check(1000 + 66151);
    EXPECT_EQ(e->m_voiceNo, 0);
    EXPECT_EQ(e->m_file, (scratch.Path() / "D1224000.$DM").string());
    EXPECT_EQ(voice.m_nVoiceNo, 1);
    EXPECT_EQ(g_nVoiceFiles, 1);
    EXPECT_EQ(voice.m_pVoiceEntry, nullptr);
    EXPECT_EQ(voice.m_lVoiceMark, 0u);
    EXPECT_EQ(codeMark, 0u); // it was the record's own mark
    EXPECT_EQ(host.refreshes, 2);

    CWaveIO back;
    ASSERT_EQ(back.LoadWave(e->m_file), kLoadOk);
    EXPECT_EQ(back.Format().wBitsPerSample, 8);
    EXPECT_EQ(back.Format().nSamplesPerSec, 11025u);
    EXPECT_EQ(back.Format().nChannels, 1);
    // One byte for each frame: the 16-bit ring is stored as 8-bit mono, 6 seconds long.
    ASSERT_EQ(back.ByteLength(), 66150u);
    for (uint32_t i = 0; i < 66150; ++i)
        ASSERT_EQ(back.Bytes()[i], ((1000 + i) % 256)) << i; // high byte + 128
    EXPECT_EQ(back.m_comment.substr(0, 11), "Sorvelintak");
    EXPECT_NE(back.m_comment.find("23/12/24 12:00"), std::string::npos);
    EXPECT_NE(back.m_comment.find("(\x83\x65\x83\x58\x83\x67)"), std::string::npos);
}

TEST_F(VoiceRecorderTest, RecordAcrossTheRingWrapIsContinuous)
{
    // Shorter than the 200000 frames allocated, so the wrap has to follow the length passed in and
    // not the buffer's size.
    const uint32_t ringLen = 150000;
    const uint32_t mark = ringLen - 20000;
    voice.Arm(1, 100);
    CRecHist* e = Pending(mark);
    // A step just before the wrap, 19999 frames past the mark; the next position is smaller than
    // this one.
    Check(ringLen - 1, ringLen);
    Check(46150, ringLen); // 20000 + 46150 = 66150 after the mark: not yet
    EXPECT_EQ(e->m_voiceNo, -1);
    Check(46151, ringLen);
    ASSERT_EQ(e->m_voiceNo, 0);
    CWaveIO back;
    ASSERT_EQ(back.LoadWave(e->m_file), kLoadOk);
    ASSERT_EQ(back.ByteLength(), 66150u);
    for (uint32_t i = 0; i < 66150; ++i) {
        // The ramp jumps at the wrap: frame 149999 gives 239 and frame 0 gives 0. Reading on past
        // the ring's end would give 240 instead.
        const uint32_t pos = (mark + i) % ringLen;
        ASSERT_EQ(back.Bytes()[i], pos % 256) << i;
    }
}

TEST_F(VoiceRecorderTest, CountLimitDisarmsUntilTheNextArming)
{
    voice.Arm(1, 2);
    for (int n = 0; n < 2; ++n) {
        Pending(1000);
        // Position 80000 is 79000 frames past the mark, more than the 66150 needed, so a single
        // check writes the file.
        Check(80000, kRingFrames, 6, 2);
    }
    EXPECT_EQ(g_nVoiceFiles, 2);
    EXPECT_FALSE(voice.m_bVoiceArmed);
    Pending(1000);
    // A code logged while disarmed is not taken up for a record.
    EXPECT_EQ(voice.m_pVoiceEntry, nullptr);
    voice.Arm(1, 2);
    // Arming is refused as long as the file count stands at the limit.
    EXPECT_FALSE(voice.m_bVoiceArmed);
    log.DeleteFirstEntry(); // frees one
    EXPECT_EQ(g_nVoiceFiles, 1);
    voice.Arm(1, 2);
    EXPECT_TRUE(voice.m_bVoiceArmed);
}

TEST_F(VoiceRecorderTest, NumberNineHundredNinetyNineIsTheLast)
{
    voice.m_nVoiceNo = 999;
    // The limit of 1000 is far from reached with one file, so the disarming below comes from the
    // numbers running out.
    voice.Arm(1, 1000);
    CRecHist* e = Pending(1000);
    Check(80000, kRingFrames, 6, 1000);
    EXPECT_EQ(e->m_voiceNo, 999);
    EXPECT_TRUE(std::filesystem::exists(scratch.Path() / "D1224999.$DM"));
    EXPECT_FALSE(voice.m_bVoiceArmed);
    voice.Arm(1, 1000);
    EXPECT_FALSE(voice.m_bVoiceArmed);
}

// Writing fails (here: the directory is gone): the code gets no record, the user is told once
// in this reception, and the next code tries again, so records resume once writing works.
TEST_F(VoiceRecorderTest, AFailedWriteIsToldOnceAndRecordsResumeWhenWritingWorksAgain)
{
    // Only the path is made here; the directory itself is created further down.
    const auto dir = scratch.Path() / "missing";
    host.directory = dir.string();
    voice.Arm(1, 100);
    CRecHist* first = Pending(1000);
    Check(80000);
    EXPECT_EQ(first->m_voiceNo, -1);
    EXPECT_TRUE(first->m_file.empty());
    EXPECT_TRUE(voice.m_bVoiceArmed);
    EXPECT_EQ(voice.m_pVoiceEntry, nullptr);
    EXPECT_EQ(voice.m_lVoiceMark, 0u);
    EXPECT_EQ(codeMark, 0u);
    // A failed write uses up no number, which is why the third code can still get 0.
    EXPECT_EQ(voice.m_nVoiceNo, 0);
    EXPECT_EQ(g_nVoiceFiles, 0);
    ASSERT_EQ(host.voiceFailures.size(), 1u);
    EXPECT_EQ(host.voiceFailures[0], VoiceRecordFailureText(ENOENT, (dir / "D1224000.$DM").string()));
    // The failed attempt neither created the directory nor left a partial file beside it.
    EXPECT_TRUE(std::filesystem::is_empty(scratch.Path()));

    Pending(1000);
    Check(80000);
    EXPECT_EQ(host.voiceFailures.size(), 1u); // once a reception

    std::filesystem::create_directory(dir);
    CRecHist* third = Pending(1000);
    Check(80000);
    EXPECT_EQ(third->m_voiceNo, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "D1224000.$DM"));

    std::filesystem::remove_all(dir);
    // Arming anew is what allows the next failure to be told; the successful record in between is
    // not enough to show that.
    voice.Arm(1, 100); // the next reception tells again
    Pending(1000);
    Check(80000);
    EXPECT_EQ(host.voiceFailures.size(), 2u);
}

struct FailureTextCase {
    const char* name;
    int error;
    std::string cause;
};

class VoiceFailureText : public ::testing::TestWithParam<FailureTextCase> {};

TEST_P(VoiceFailureText, NamesTheFileAndItsCause)
{
    const std::string text = VoiceRecordFailureText(GetParam().error, "/d/D1224000.$DM");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // whatever follows the line break is left open and shown on failure.
    EXPECT_EQ(text.rfind("音声記録 /d/D1224000.$DM を書き込めませんでした。" + GetParam().cause + "\n", 0), 0u)
        << text;
}

// A full disk and an exceeded quota share one text, and EIO stands for the errors without a text
// of their own.
INSTANTIATE_TEST_SUITE_P(
    Causes, VoiceFailureText,
    ::testing::Values(FailureTextCase{"DiskFull", ENOSPC, "出力先のﾃﾞｨｽｸ ﾄﾞﾗｲﾌﾞがいっぱいです。"},
                      FailureTextCase{"Quota", EDQUOT, "出力先のﾃﾞｨｽｸ ﾄﾞﾗｲﾌﾞがいっぱいです。"},
                      FailureTextCase{"ReadOnlyDisk", EROFS, "読み取り専用のﾃﾞｨｽｸです。"},
                      FailureTextCase{"Forbidden", EACCES, "このﾃﾞｨﾚｸﾄﾘへの書き込みが許可されていません。"},
                      FailureTextCase{"MissingDirectory", ENOENT, "ﾃﾞｨﾚｸﾄﾘが見つかりません。"},
                      FailureTextCase{"NoNameLeft", EEXIST, "記録に使える名前が残っていません。"},
                      FailureTextCase{"NoMemory", ENOMEM, "メモリを確保できません。"},
                      FailureTextCase{"Other", EIO, "予期しないエラーが発生しました。"}),
    [](const auto& info) { return std::string(info.param.name); });

// Files this run did not write keep their names: a record takes the next free number, and
// clearing the history deletes only what the run wrote.
TEST_F(VoiceRecorderTest, NamesHeldByOtherFilesAreSkippedAndNeverDeleted)
{
    const auto dir = scratch.Path();
    ScratchDir::Write(dir / "D1224000.$DM", "someone else's");
    std::filesystem::create_symlink(dir / "nowhere", dir / "D1224001.$DM"); // a link to nothing holds its name
    voice.Arm(1, 100);
    CRecHist* e = Pending(1000);
    Check(80000);
    // Numbers 0 and 1 are held, so the record takes 2 and the next one will start from 3.
    EXPECT_EQ(e->m_voiceNo, 2);
    EXPECT_EQ(e->m_file, (dir / "D1224002.$DM").string());
    EXPECT_EQ(voice.m_nVoiceNo, 3);
    EXPECT_TRUE(voice.m_bVoiceArmed);
    // Asks about the link itself, as exists() follows links and would report false for this one.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "D1224001.$DM"));
    // Had the record been written through the link, its target would now exist.
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));

    log.ClearHistory();
    EXPECT_FALSE(std::filesystem::exists(dir / "D1224002.$DM"));
    EXPECT_EQ(ScratchDir::Read(dir / "D1224000.$DM"), "someone else's");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "D1224001.$DM"));
}

TEST_F(VoiceRecorderTest, WhenEveryNameLeftIsTakenNoRecordIsMadeAndNothingOverwritten)
{
    ScratchDir::Write(scratch.Path() / "D1224998.$DM", "a");
    ScratchDir::Write(scratch.Path() / "D1224999.$DM", "b");
    // Leaves just 998 and 999 to try, and both names are held. The file limit of 100 plays no part
    // in the disarming.
    voice.m_nVoiceNo = 998;
    voice.Arm(1, 100);
    CRecHist* e = Pending(1000);
    Check(80000);
    EXPECT_EQ(e->m_voiceNo, -1);
    EXPECT_FALSE(voice.m_bVoiceArmed);
    EXPECT_EQ(ScratchDir::Read(scratch.Path() / "D1224998.$DM"), "a");
    EXPECT_EQ(ScratchDir::Read(scratch.Path() / "D1224999.$DM"), "b");
}

// The name turns up between the look and the write: the file there stays.
TEST_F(VoiceRecorderTest, WriteNeverReplacesAFileThatIsThere)
{
    const std::string path = (scratch.Path() / "x.$DM").string();
    ScratchDir::Write(path, "mine");
    int error = 0;
    // Calls the writer directly, without the search for a free name, so that it meets the existing
    // file itself.
    EXPECT_FALSE(voice.WriteVoiceRecord({&ring, 0, 1000}, path, "c", 0, 100, &error));
    EXPECT_EQ(error, EEXIST);
    EXPECT_EQ(ScratchDir::Read(path), "mine");
    // Nothing else may be left in the directory either, such as a partly written file.
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"x.$DM"});
}

TEST_F(VoiceRecorderTest, OnlyTheFirstOfTwoQuickCodesGetsARecord)
{
    voice.Arm(1, 100);
    CRecHist* first = Pending(1000);
    CRecHist* second = Pending(30000);
    // Far enough for the first mark only; the second would need a position past 30000 + 66150 =
    // 96150. No entry is waiting afterwards, so the second code was not queued.
    Check(80000);
    EXPECT_EQ(first->m_voiceNo, 0);
    EXPECT_EQ(second->m_voiceNo, -1);
    EXPECT_EQ(voice.m_pVoiceEntry, nullptr);
}

TEST_F(VoiceRecorderTest, ARecordLongerThanTheRingIsRefused)
{
    CRecHist entry(kChristmasEve);
    const std::string path = (scratch.Path() / "x.$DM").string();
    // One frame more than the ring of 1000 holds.
    EXPECT_FALSE(voice.WriteVoiceRecord({&ring, 0, 1000}, path, "c", 10, 1001));
    // A ring length beyond the allocated buffer would mean reading past its end.
    EXPECT_FALSE(voice.WriteVoiceRecord({&ring, 0, kRingFrames + 1}, path, "c", 10, 100));
    // Start positions run from 0 to 999, so 1000 lies outside the ring.
    EXPECT_FALSE(voice.WriteVoiceRecord({&ring, 0, 1000}, path, "c", 1000, 10));
    EXPECT_FALSE(std::filesystem::exists(path));
    // The largest record allowed, exactly one ring long: it starts on the last frame and wraps at
    // once.
    EXPECT_TRUE(voice.WriteVoiceRecord({&ring, 0, 1000}, path, "c", 999, 1000));
}

} // namespace
} // namespace sorvel
