// SPDX-License-Identifier: GPL-3.0-or-later
// The voice-record browser on a scratch directory tree: what it lists with either file type,
// the comment of each kind of file, navigation, directories it cannot enter, and playing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "common/MessageRecorder.h"
#include "res/DialogUnits.h"
#include "shell/ScratchDir.h"
#include "sound/CWaveIO.h"
#include "sound/SimulatedWaveDevices.h"
#include "sound/WavBytes.h"
#include "windows/browser/CVoiceBrowserDlg.h"

namespace sorvel::test {
namespace {

using gui::CVoiceBrowserDlg;
namespace fs = std::filesystem;

// Sorvelintaka 受信記録  24/12/24 12:00 ｺｰﾄﾞ:1590 ()
const std::string kVoiceComment =
    "Sorvelintaka \x8e\xf3\x90\x4d\x8b\x4c\x98\x5e  24/12/24 12:00 \xba\xb0\xc4\xde:1590 ()";
// Expected for a wave file that can be played but whose comment does not mark it as a voice
// record.
const QString kNotAVoiceRecord = QStringLiteral("Sorvelintakaの音声記録ﾌｧｲﾙではありません");

// The default of 5512 frames at 11025 a second lasts 5512 / 11025, just under half a second; the
// playback test counts on that length.
void WriteWave(const fs::path& path, const std::string& comment, uint32_t frames = 5512)
{
    CWaveIO wave;
    wave.SetFormat(11025, 1, 8, nullptr);
    ASSERT_TRUE(wave.Allocate(frames));
    std::fill_n(wave.Lock(), frames, uint8_t{128});
    wave.m_comment = comment;
    ASSERT_TRUE(wave.SaveWave(path.string()));
}

// Each test gets a fresh tree as the working directory, simulated sound devices and a dialog over
// both. The working directory and the devices belong to the whole process, so TearDown has to put
// them back for the next test.
class BrowserTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_previous = fs::current_path();
        const fs::path& root = scratch.Path();
        WriteWave(root / "voice.wav", kVoiceComment);
        WriteWave(root / "other.wav", "recorded elsewhere");
        WriteWave(root / "empty.wav", "");
        // Only the first nine letters of the signature: a comment that breaks off inside it must
        // not pass for a voice record.
        WriteWave(root / "short.wav", "Sorvelint");
        // Wave data under another extension, so it is listed only with all files but can still be
        // played.
        WriteWave(root / "D1224007.$DM", kVoiceComment);
        // Expected in neither list, whichever file type is chosen.
        WriteWave(root / ".hidden.wav", kVoiceComment);
        // A wave file of another program: no comment chunk at all.
        ScratchDir::Write(root / "Plain.WAV", Riff(Fmt{}.Bytes() + Chunk("data", std::string(2000, '\0'))));
        ScratchDir::Write(root / "broken.wav", "RIFF\x10\0\0\0WAVEjunk");
        ScratchDir::Write(root / "notes.txt", "text");
        fs::create_directory(root / "sub");
        WriteWave(root / "sub" / "inner.wav", kVoiceComment);
        fs::current_path(root);
        SetWaveDevices(&sim);
        // Made last, because the dialog lists the working directory as it is constructed and the
        // tests play through the simulated devices.
        dialog = std::make_unique<CVoiceBrowserDlg>();
    }
    void TearDown() override
    {
        // The dialog goes first, while the devices it may still be playing on are in place.
        dialog.reset();
        SetWaveDevices(nullptr);
        fs::current_path(m_previous);
    }

    QListWidget* List() const
    {
        return gui::FindControl<QListWidget>(dialog.get(), CVoiceBrowserDlg::kFileListId);
    }
    QPushButton* Button(int id) const { return gui::FindControl<QPushButton>(dialog.get(), id); }
    QString Comment() const
    {
        return gui::FindControl<QLineEdit>(dialog.get(), CVoiceBrowserDlg::kCommentId)->text();
    }
    QString Directory() const
    {
        return gui::FindControl<QLineEdit>(dialog.get(), CVoiceBrowserDlg::kDirectoryId)->text();
    }
    QComboBox* FileType() const
    {
        return gui::FindControl<QComboBox>(dialog.get(), CVoiceBrowserDlg::kFileTypeId);
    }
    QStringList Lines() const
    {
        QStringList lines;
        for (int i = 0; i < List()->count(); ++i)
            lines << List()->item(i)->text();
        return lines;
    }
    // Gives null when no line has exactly this text, which the tests also use to show that a name
    // is not listed.
    QListWidgetItem* Line(const QString& text) const
    {
        const auto found = List()->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        return found.isEmpty() ? nullptr : found.constFirst();
    }
    // A click on the line, as the user selects it.
    void Select(const QString& text)
    {
        QListWidgetItem* item = Line(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualItemRect(item).center());
    }
    void DoubleClick(const QString& text)
    {
        QListWidgetItem* item = Line(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        // The position is worked out before the clicks and the item is not touched after them,
        // since double-clicking a directory fills the list anew.
        const QPoint at = List()->visualItemRect(item).center();
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
    }
    bool PlayEnabled() const { return Button(CVoiceBrowserDlg::kPlayId)->isEnabled(); }
    bool StopEnabled() const { return Button(CVoiceBrowserDlg::kStopId)->isEnabled(); }

    ScratchDir scratch;
    SimulatedWaveDevices sim;
    MessageRecorder messages;
    std::unique_ptr<CVoiceBrowserDlg> dialog;

  private:
    fs::path m_previous;
};

TEST_F(BrowserTest, ListsDirectoriesAndWaveFilesOrAllFiles)
{
    EXPECT_EQ(FileType()->count(), 2);
    EXPECT_EQ(FileType()->itemText(0), QStringLiteral("ｳｪｰﾌﾞ(*.wav)"));
    EXPECT_EQ(FileType()->itemText(1), QStringLiteral("すべて(*.*)"));
    EXPECT_EQ(FileType()->currentIndex(), 0);
    // Directories come first, then the files sorted without regard to case: Plain.WAV stands
    // between other.wav and short.wav, where plain byte order would put it ahead of them all. The
    // filter ignores case as well, or Plain.WAV would be missing.
    EXPECT_EQ(Lines(), (QStringList{"[..]", "[sub]", "broken.wav", "empty.wav", "other.wav", "Plain.WAV",
                                    "short.wav", "voice.wav"}));
    EXPECT_EQ(Directory(), QString::fromStdString(scratch.Path().string()));
    EXPECT_FALSE(PlayEnabled());
    EXPECT_FALSE(StopEnabled());

    // Choosing the type fills the list at once, with no call to FillFileList.
    FileType()->setCurrentIndex(1);
    EXPECT_EQ(Lines(), (QStringList{"[..]", "[sub]", "broken.wav", "D1224007.$DM", "empty.wav", "notes.txt",
                                    "other.wav", "Plain.WAV", "short.wav", "voice.wav"}));
}

// One line of the list with the comment it must show and whether Play is enabled for it. Being
// playable depends on the file being a readable wave file, not on its being a voice record.
struct CommentCase {
    const char* line;
    QString comment;
    bool playable;
};

class BrowserComment : public BrowserTest, public ::testing::WithParamInterface<CommentCase> {};

TEST_P(BrowserComment, OfTheSelectedLine)
{
    const CommentCase& c = GetParam();
    // With the wave filter notes.txt and D1224007.$DM would have no line to select.
    FileType()->setCurrentIndex(1);
    Select(QString::fromUtf8(c.line));
    EXPECT_EQ(Comment(), c.comment);
    EXPECT_EQ(PlayEnabled(), c.playable);
    EXPECT_FALSE(StopEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrowserComment,
    ::testing::Values(
        CommentCase{"voice.wav", QStringLiteral("Sorvelintaka 受信記録  24/12/24 12:00 ｺｰﾄﾞ:1590 ()"), true},
        CommentCase{"D1224007.$DM", QStringLiteral("Sorvelintaka 受信記録  24/12/24 12:00 ｺｰﾄﾞ:1590 ()"),
                    true},
        CommentCase{"other.wav", kNotAVoiceRecord, true}, CommentCase{"empty.wav", kNotAVoiceRecord, true},
        CommentCase{"Plain.WAV", kNotAVoiceRecord, true}, CommentCase{"short.wav", kNotAVoiceRecord, true},
        CommentCase{"broken.wav", QStringLiteral("対象外ファイル"), false},
        CommentCase{"notes.txt", QStringLiteral("対象外ファイル"), false},
        CommentCase{"[sub]", QStringLiteral("ディレクトリ"), false},
        CommentCase{"[..]", QStringLiteral("ディレクトリ"), false}),
    [](const ::testing::TestParamInfo<CommentCase>& info) {
        // Test names may hold only letters, digits and underscores and must differ within the
        // suite: voice.wav becomes voice_wav, [sub] becomes _sub_ and [..] becomes four
        // underscores.
        std::string name;
        // isalnum is undefined for negative values, which a plain char can have, hence the cast.
        for (char ch : std::string(info.param.line))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST_F(BrowserTest, DoubleClickingADirectoryMakesItCurrentAndItStaysSo)
{
    DoubleClick("[sub]");
    // Entering a directory changes the working directory of the whole process, not just what the
    // dialog shows.
    EXPECT_EQ(fs::current_path(), scratch.Path() / "sub");
    EXPECT_EQ(Directory(), QString::fromStdString((scratch.Path() / "sub").string()));
    EXPECT_EQ(Lines(), (QStringList{"[..]", "inner.wav"}));
    EXPECT_FALSE(PlayEnabled());

    Select("inner.wav");
    EXPECT_TRUE(PlayEnabled());
    DoubleClick("inner.wav"); // a file: nothing more
    EXPECT_EQ(fs::current_path(), scratch.Path() / "sub");

    DoubleClick("[..]");
    EXPECT_EQ(fs::current_path(), scratch.Path());
    EXPECT_TRUE(Lines().contains("[sub]"));

    // The dialog is closed while in the subdirectory, to show that closing does not go back to
    // where it started.
    DoubleClick("[sub]");
    QTest::mouseClick(Button(CVoiceBrowserDlg::kCloseId), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(fs::current_path(), scratch.Path() / "sub");
}

TEST_F(BrowserTest, TheRootHasNoParentLine)
{
    fs::current_path("/");
    // The working directory was changed behind the dialog's back, so the list has to be filled
    // again by hand.
    dialog->FillFileList();
    EXPECT_FALSE(Lines().contains("[..]"));
}

// How a listed directory stops being one that can be entered before the double click.
enum class Spoil { kRemoved, kReplacedByAFile, kNotListable };

class BrowserUnreadable : public BrowserTest, public ::testing::WithParamInterface<Spoil> {};

TEST_P(BrowserUnreadable, DirectoryIsLeftWithThePreviousOneShown)
{
    const fs::path gone = scratch.Path() / "gone";
    fs::create_directory(gone);
    WriteWave(gone / "inside.wav", "");
    // The directory is listed while it can still be entered; spoiling it afterwards leaves a stale
    // line to double-click.
    dialog->FillFileList();
    ASSERT_NE(Line("[gone]"), nullptr);
    switch (GetParam()) {
    case Spoil::kRemoved: fs::remove_all(gone); break;
    case Spoil::kReplacedByAFile:
        fs::remove_all(gone);
        ScratchDir::Write(gone, "now a file");
        break;
    case Spoil::kNotListable:
        // Enterable but not readable; the permission does not stop root.
        if (::geteuid() == 0)
            GTEST_SKIP() << "root reads every directory";
        ::chmod(gone.c_str(), 0100);
        break;
    }
    DoubleClick("[gone]");
    // The permissions are given back before the checks, as a directory that cannot be read cannot
    // be emptied either.
    if (GetParam() == Spoil::kNotListable)
        ::chmod(gone.c_str(), 0700);
    // The working directory, the directory field and the list must agree on the old place. In the
    // kNotListable case entering would succeed and only listing fails, so it is not enough that
    // the change of directory worked.
    EXPECT_EQ(fs::current_path(), scratch.Path());
    EXPECT_EQ(Directory(), QString::fromStdString(scratch.Path().string()));
    EXPECT_TRUE(Lines().contains("voice.wav"));
    EXPECT_EQ(Line("inside.wav"), nullptr);
    EXPECT_TRUE(messages.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, BrowserUnreadable,
                         ::testing::Values(Spoil::kRemoved, Spoil::kReplacedByAFile, Spoil::kNotListable),
                         [](const ::testing::TestParamInfo<Spoil>& info) {
                             switch (info.param) {
                             case Spoil::kRemoved: return "Removed";
                             case Spoil::kReplacedByAFile: return "ReplacedByAFile";
                             case Spoil::kNotListable: return "NotListable";
                             }
                             // Not reached for the three values above; it gives the lambda a
                             // result on every path.
                             return "";
                         });

TEST_F(BrowserTest, PlayAndStopFollowThePlayback)
{
    Select("voice.wav");
    QTest::mouseClick(Button(CVoiceBrowserDlg::kPlayId), Qt::LeftButton);
    EXPECT_TRUE(dialog->IsPlaying());
    EXPECT_FALSE(PlayEnabled());
    EXPECT_TRUE(StopEnabled());

    // Time moves only by these calls. 5512 frames end after about 500 ms, so 600 is past the end
    // and the dialog must notice that by itself.
    sim.AdvanceMs(600); // the file lasts half a second
    EXPECT_FALSE(dialog->IsPlaying());
    EXPECT_TRUE(PlayEnabled()); // again, for the file still selected
    EXPECT_FALSE(StopEnabled());
    EXPECT_EQ(sim.Played().size(), 5512u);

    QTest::mouseClick(Button(CVoiceBrowserDlg::kPlayId), Qt::LeftButton);
    sim.AdvanceMs(100);
    QTest::mouseClick(Button(CVoiceBrowserDlg::kStopId), Qt::LeftButton);
    EXPECT_FALSE(dialog->IsPlaying());
    EXPECT_TRUE(PlayEnabled());
    EXPECT_FALSE(StopEnabled());
    EXPECT_EQ(sim.OpenOutputs(), 0);
    // Runs well past the point where the file would have ended, to show that nothing more is
    // played after Stop.
    sim.AdvanceMs(1000);
    // Two full runs would be 11024 frames. The stopped one had 100 ms, about 1100 frames, so even
    // with the first run counted the total stays far below.
    EXPECT_LT(sim.Played().size(), 2u * 5512u);
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(BrowserTest, ClosingEndsThePlayback)
{
    Select("other.wav");
    QTest::mouseClick(Button(CVoiceBrowserDlg::kPlayId), Qt::LeftButton);
    ASSERT_TRUE(dialog->IsPlaying());
    QTest::mouseClick(Button(CVoiceBrowserDlg::kCloseId), Qt::LeftButton);
    // The dialog object still exists here, so it is closing that ends the playback and not the
    // destructor.
    EXPECT_FALSE(dialog->IsPlaying());
    EXPECT_EQ(sim.OpenOutputs(), 0);
}

// The two ways are independent: failStart makes the simulated device refuse to start, removeFile
// takes the file away after it was selected.
struct PlayFailure {
    const char* label;
    bool failStart;
    bool removeFile;
};

class BrowserPlayFails : public BrowserTest, public ::testing::WithParamInterface<PlayFailure> {};

TEST_P(BrowserPlayFails, WithAMessage)
{
    // Selected before anything is spoiled, because Play is enabled from the file as it was at that
    // moment.
    Select("voice.wav");
    sim.FailStartOutput(GetParam().failStart);
    if (GetParam().removeFile)
        fs::remove(scratch.Path() / "voice.wav");
    QTest::mouseClick(Button(CVoiceBrowserDlg::kPlayId), Qt::LeftButton);
    // An ASSERT, since the next lines read the first message; exactly one may appear for each
    // failure.
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, QStringLiteral("再生できません"));
    EXPECT_EQ(messages.Shown()[0].caption, QStringLiteral("Sorvelintaka"));
    EXPECT_FALSE(dialog->IsPlaying());
    EXPECT_FALSE(StopEnabled());
    // An output opened before the failure must have been closed again.
    EXPECT_EQ(sim.OpenOutputs(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, BrowserPlayFails,
                         ::testing::Values(PlayFailure{"CannotStart", true, false},
                                           PlayFailure{"FileGoneSinceSelected", false, true}),
                         [](const ::testing::TestParamInfo<PlayFailure>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(BrowserTest, NamesAreTakenAsTheFileSystemHasThem)
{
    // A file whose name looks like a directory line, and a name that is no UTF-8.
    ScratchDir::Write(scratch.Path() / "[old]", "text");
    WriteWave(scratch.Path() / "\xff\xfe.wav", kVoiceComment);
    FileType()->setCurrentIndex(1);
    const QStringList both = Lines().filter(QStringLiteral("[old]"));
    // One line only: the file, with no directory of that name beside it.
    ASSERT_EQ(both.size(), 1);
    Select("[old]");
    EXPECT_EQ(Comment(), QStringLiteral("対象外ファイル"));
    // The brackets alone must not make it a directory, so the double click leaves the working
    // directory as it is.
    DoubleClick("[old]");
    EXPECT_EQ(fs::current_path(), scratch.Path());

    // The bytes are decoded by Qt's own rule for file names, which has to give the same text as
    // the line in the list.
    const QString odd = QFile::decodeName(QByteArrayLiteral("\xff\xfe.wav"));
    Select(odd);
    EXPECT_TRUE(Comment().startsWith(QStringLiteral("Sorvelintaka 受信記録")));
    QTest::mouseClick(Button(CVoiceBrowserDlg::kPlayId), Qt::LeftButton);
    // Playing shows that the listed text leads back to the very bytes of the name, or the file
    // could not be opened.
    EXPECT_TRUE(dialog->IsPlaying());
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(BrowserTest, ChangingTheFileTypeKeepsAFileStillListedSelected)
{
    Select("voice.wav");
    FileType()->setCurrentIndex(1);
    // The list was filled anew, so there may be no current item; the next line needs one.
    ASSERT_NE(List()->currentItem(), nullptr);
    EXPECT_EQ(List()->currentItem()->text(), QStringLiteral("voice.wav"));
    EXPECT_TRUE(PlayEnabled());

    Select("notes.txt");
    Select("D1224007.$DM");
    FileType()->setCurrentIndex(0); // the record is not listed any more: nothing to play
    // Selection and Play button go together: a file that has left the list must not stay playable
    // unseen.
    EXPECT_TRUE(List()->selectedItems().isEmpty());
    EXPECT_FALSE(PlayEnabled());
}

} // namespace
} // namespace sorvel::test
