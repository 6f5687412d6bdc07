// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a voice record from the history window: where the file goes, what happens to the
// program's own record, the entry and the default directory, and what a failure leaves.
#include <sys/resource.h>

#include <csignal>

#include "common/FileDialog.h"
#include "history/HistoryFixture.h"
#include "log/SaveVoiceRecord.h"
#include "res/WaveFileDirectory.h"

namespace sorvel::test {
namespace {

// Answers the save dialog with a path and keeps the requests.
class SaveAnswer {
  public:
    // The responder captures this object, so it has to stay at its address for as long as a save
    // may ask. The path is read when the dialog is asked for, not when the responder is set, which
    // lets Set change the answer between two saves.
    explicit SaveAnswer(std::string path) : m_path(std::move(path))
    {
        gui::FileDialog::SetResponder([this](const gui::FileDialogRequest& request) {
            requests.push_back(request);
            return QString::fromStdString(m_path);
        });
    }
    // Without this the next dialog would call into a destroyed object.
    ~SaveAnswer() { gui::FileDialog::SetResponder({}); }
    void Set(std::string path) { m_path = std::move(path); }
    std::vector<gui::FileDialogRequest> requests;

  private:
    std::string m_path;
};

// Starts each test with one recorded entry, listed and selected, and keeps what its record was, so
// that a save can be judged by the two helpers ExpectSavedAs and ExpectUnchanged.
class HistorySaveTest : public HistoryWindowTest {
  protected:
    void SetUp() override
    {
        // The base goes first: it resets g_settings, which would wipe the default directory set
        // below, and it creates the engine that takes the entry.
        HistoryWindowTest::SetUp();
        g_settings.Default_directory = scratch.Path().string();
        entry = &AddRecordedEntry(kFifthOfMarch, "1590", 0);
        record = entry->m_file;
        // Read before a save can touch the file. Both helpers compare with these bytes.
        recordBytes = ScratchDir::Read(record);
        Open();
        Select(0);
    }
    void Save() { QTest::mouseClick(Button(gui::CHistoryDlg::kSaveId), Qt::LeftButton); }
    // The state after a save that did not happen: the entry still points to its own record, the
    // bytes are the same, and Save stays enabled so that the user can try again. Column 14 is the
    // marker, right after the 14 characters of date and time.
    void ExpectUnchanged()
    {
        EXPECT_EQ(entry->m_file, record);
        EXPECT_EQ(entry->m_saved, 0);
        EXPECT_EQ(ScratchDir::Read(record), recordBytes);
        EXPECT_EQ(g_settings.Default_directory, scratch.Path().string());
        EXPECT_EQ(Lines()[0].at(14), QLatin1Char('+'));
        EXPECT_TRUE(Button(gui::CHistoryDlg::kSaveId)->isEnabled());
    }
    // The state after a successful save: the entry points to the new file, the marker turns from +
    // to *, and Save is disabled while Play still works, now from the saved file. The voice number
    // stays 0, so m_saved alone tells a saved record from a kept one.
    void ExpectSavedAs(const std::string& path)
    {
        EXPECT_EQ(entry->m_file, path);
        EXPECT_EQ(entry->m_saved, 1);
        EXPECT_EQ(entry->m_voiceNo, 0);
        EXPECT_EQ(Lines()[0].at(14), QLatin1Char('*'));
        EXPECT_FALSE(Button(gui::CHistoryDlg::kSaveId)->isEnabled());
        EXPECT_TRUE(Button(gui::CHistoryDlg::kPlayId)->isEnabled());
        CWaveIO saved;
        ASSERT_EQ(saved.LoadWave(path), kLoadOk);
        EXPECT_EQ(saved.m_comment, "Sorvelintaka test 1590");
        EXPECT_EQ(saved.Format().wBitsPerSample, 8);
        EXPECT_EQ(saved.Format().nSamplesPerSec, 11025u);
        // The saved file equals the record byte for byte, comment included.
        EXPECT_EQ(ScratchDir::Read(path), recordBytes);
        EXPECT_TRUE(messages.Shown().empty());
    }
    // No temporary file of a save is left in the directory.
    static void ExpectNoTempFiles(const std::filesystem::path& dir)
    {
        // A search backwards from position 0 can match only at the start of the name, so npos
        // means that the name lacks the prefix.
        for (const auto& e : std::filesystem::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().rfind(".sorvel-", 0), std::string::npos) << e.path();
    }

    // Owned by the engine's history. It stays valid when further entries are added.
    CRecHist* entry = nullptr;
    // The path of the program's own record, kept apart because a successful save changes the
    // entry's m_file.
    std::string record;
    std::string recordBytes;
};

TEST_F(HistorySaveTest, IntoAnotherDirectoryMovesTheRecordThere)
{
    std::filesystem::create_directory(scratch.Path() / "kept");
    const std::string path = scratch / "kept/call.wav";
    SaveAnswer answer(path);
    Save();
    ASSERT_EQ(answer.requests.size(), 1u);
    const gui::FileDialogRequest& asked = answer.requests[0];
    EXPECT_EQ(asked.kind, gui::FileDialogKind::kSave);
    EXPECT_EQ(asked.filter, QStringLiteral("Wave Files(*.WAV)|*.wav|All Files(*.*)|*.*|"));
    EXPECT_EQ(asked.initialDirectory, QString::fromStdString(scratch.Path().string()));
    // The record's name D0305000.$DM with its extension changed to .wav.
    EXPECT_EQ(asked.initialName, QStringLiteral("D0305000.wav"));
    ExpectSavedAs(path);
    EXPECT_FALSE(std::filesystem::exists(record));
    EXPECT_EQ(g_settings.Default_directory, scratch / "kept");
    EXPECT_EQ(g_nVoiceFiles, 1); // saving does not change the count of records
    ExpectNoTempFiles(scratch.Path() / "kept");

    // The next save starts where this one went.
    AddRecordedEntry(kFifthOfMarch + 60, "777", 1);
    // The new entry has to be in the list before RowOf can find its line. It is a minute later
    // than the first, so it comes below it.
    window->RefreshHistory();
    Select(RowOf("777"));
    answer.Set(scratch / "kept/second.wav");
    Save();
    ASSERT_EQ(answer.requests.size(), 2u);
    EXPECT_EQ(answer.requests[1].initialDirectory, QString::fromStdString(scratch / "kept"));
}

TEST_F(HistorySaveTest, AnOverLongDirectoryIsKeptCutAsTheAnalysisKeepsIt)
{
    // Two levels, because a single name of 300 bytes would exceed the usual limit of 255 for one
    // file name. The file itself is saved under the full path; just the remembered directory is
    // cut.
    const std::filesystem::path deep = scratch.Path() / std::string(200, 'a') / std::string(100, 'b');
    std::filesystem::create_directories(deep);
    const std::string path = (deep / "call.wav").string();
    SaveAnswer answer(path);
    Save();
    ExpectSavedAs(path);
    EXPECT_EQ(g_settings.Default_directory, deep.string().substr(0, kMaxDirectoryBytes));
    EXPECT_EQ(g_settings.Default_directory, gui::WaveFileDirectory(path));
}

TEST_F(HistorySaveTest, OntoTheRecordsOwnFileKeepsTheCopyJustSaved)
{
    // Source and destination are the same file here. Removing the record after the copy, as a save
    // to another place does, would delete what was just saved.
    SaveAnswer answer(record);
    Save();
    ExpectSavedAs(record);
    EXPECT_EQ(g_settings.Default_directory, scratch.Path().string());
    ExpectNoTempFiles(scratch.Path());
}

TEST_F(HistorySaveTest, OverAnExistingFileReplacesIt)
{
    const std::string path = scratch / "old.wav";
    ScratchDir::Write(path, "an older file");
    SaveAnswer answer(path);
    Save();
    // The comparison of the bytes inside also shows that nothing of the older file remains.
    ExpectSavedAs(path);
    EXPECT_FALSE(std::filesystem::exists(record));
}

TEST_F(HistorySaveTest, CancellingChangesNothing)
{
    SaveAnswer answer("");
    Save();
    ExpectUnchanged();
    // Cancelling is no failure, so unlike the failed saves below it shows no message.
    EXPECT_TRUE(messages.Shown().empty());
}

// One way for a save to fail. The flags say what is prepared before the save and can be combined,
// and the label becomes the last part of the test's name.
struct FailedSave {
    const char* label;
    const char* destination;     // relative to the scratch directory
    bool destinationIsDirectory; // made before the save
    bool destinationIsFile;      // made before the save, with bytes that must survive
    bool limitFileSize;          // writes fail part-way (a full disk)
};

// Lets a failing case be printed by its label instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const FailedSave& c)
{
    return os << c.label;
}

class HistorySaveFails : public HistorySaveTest, public ::testing::WithParamInterface<FailedSave> {};

// Writes past a few kilobytes fail while it lives, as on a full disk.
class FileSizeLimit {
  public:
    FileSizeLimit()
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // By default this signal ends the process when a write passes the limit. With the signal
        // ignored, the write returns an error, which the save can then handle.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_old;
        // Only the soft limit is lowered, so the destructor may raise it again without privileges.
        // A record of 11025 one-byte frames is well over 4096 bytes, so the write starts and then
        // fails.
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the signal gets its old handling back, so no write can meet
        // the limit with the default action in force.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

  private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

TEST_P(HistorySaveFails, KeepsTheRecordTheEntryAndWhatWasThere)
{
    const FailedSave& c = GetParam();
    const std::string path = scratch / c.destination;
    if (c.destinationIsDirectory)
        std::filesystem::create_directory(path);
    if (c.destinationIsFile)
        ScratchDir::Write(path, "precious");
    // Written in each case, though only ThroughAFile uses it as if it were a directory. It has to
    // be made before the limit is set.
    ScratchDir::Write(scratch / "plain", "a file, not a directory");
    SaveAnswer answer(path);
    {
        // The limit holds for the whole process, so this block keeps it to the save alone and the
        // checks below run without it.
        std::unique_ptr<FileSizeLimit> limit;
        if (c.limitFileSize)
            limit = std::make_unique<FileSizeLimit>();
        Save();
    }
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, QStringLiteral("音声の保存ができません"));
    EXPECT_EQ(messages.Shown()[0].caption, QStringLiteral("Sorvelintaka"));
    // For DiskFullOntoTheRecord this is the main check: the destination is the record itself, and
    // its bytes must survive the failed write.
    ExpectUnchanged();
    if (c.destinationIsFile) {
        EXPECT_EQ(ScratchDir::Read(path), "precious");
    }
    if (c.destinationIsDirectory) {
        EXPECT_TRUE(std::filesystem::is_directory(path));
    }
    ExpectNoTempFiles(scratch.Path());
}

// DiskFullOntoTheRecord names the file that AddRecordedEntry made for voice number 0. Its
// destinationIsFile is false because the preparation would otherwise overwrite the record with
// other bytes.
INSTANTIATE_TEST_SUITE_P(
    Places, HistorySaveFails,
    ::testing::Values(FailedSave{"MissingDirectory", "none/x.wav", false, false, false},
                      FailedSave{"ThroughAFile", "plain/x.wav", false, false, false},
                      FailedSave{"OntoADirectory", "dir.wav", true, false, false},
                      FailedSave{"DiskFullOverAnExistingFile", "full.wav", false, true, true},
                      FailedSave{"DiskFullOntoTheRecord", "D0305000.$DM", false, false, true}),
    [](const ::testing::TestParamInfo<FailedSave>& info) { return std::string(info.param.label); });

TEST_F(HistorySaveTest, ADamagedRecordIsNotSavedAndLeavesTheDestination)
{
    const std::string path = scratch / "dest.wav";
    ScratchDir::Write(path, "precious");
    // The expected bytes change together with the file, since ExpectUnchanged must now find the
    // damaged record left as it is.
    recordBytes = "RIFF\x04\0\0\0WAVE";
    ScratchDir::Write(record, recordBytes);
    SaveAnswer answer(path);
    Save();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, QStringLiteral("音声の保存ができません"));
    ExpectUnchanged();
    EXPECT_EQ(ScratchDir::Read(path), "precious");
}

TEST(ChosenDirectory, IsThePathUpToItsLastSlash)
{
    // The root keeps its slash: cutting "/a.wav" before the slash would leave nothing, where "/"
    // is the directory meant.
    const std::pair<std::string, std::string> cases[] = {
        {"/home/user/wav/a.wav", "/home/user/wav"}, {"/a.wav", "/"}, {"a.wav", ""}, {"sub/a.wav", "sub"}};
    for (const auto& [path, directory] : cases)
        EXPECT_EQ(ChosenDirectory(path), directory) << path;
}

} // namespace
} // namespace sorvel::test
