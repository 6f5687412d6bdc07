// SPDX-License-Identifier: GPL-3.0-or-later
// The file commands of the main window: analysing a wave file with the directory it leaves
// for next time, merging a code-book file and saving the book.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <filesystem>

#include "FormRig.h"
#include "res/WaveFileDirectory.h"

namespace sorvel::test {
namespace {

using ::testing::ElementsAre;

// Answers every file dialog with `answer` and keeps the requests.
class FileAnswers {
  public:
    explicit FileAnswers(QString answer)
    {
        // The responder holds a pointer to this object, so the object must stay where it is while
        // installed. Each request is stored before the answer goes back, which lets a test check
        // the title, filter and start directory afterwards.
        gui::FileDialog::SetResponder([this, answer](const gui::FileDialogRequest& request) {
            requests.push_back(request);
            return answer;
        });
    }
    // Takes the responder out again, since a later dialog would otherwise write into a destroyed
    // list.
    ~FileAnswers() { gui::FileDialog::SetResponder({}); }
    std::vector<gui::FileDialogRequest> requests;
};

struct DirectoryCase {
    const char* name;
    const char* chosen;
    // What must be left in the settings: the directory part without its final slash, except that
    // the root stays "/" and a bare name gives an empty string.
    const char* directory;
};

class AnalyseWaveFile : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(AnalyseWaveFile, TheChosenFilesDirectoryIsKeptWhateverTheOutcome)
{
    Settings settings;
    settings.Default_directory = "/start/here";
    FormRig rig(settings);
    FileAnswers answers(QString::fromUtf8(GetParam().chosen));
    QTest::keyClick(rig.CodeEdit(), Qt::Key_F, Qt::ControlModifier);
    // Stops the test if no dialog came, because the next line takes the first request.
    ASSERT_EQ(answers.requests.size(), 1u);
    const gui::FileDialogRequest& request = answers.requests[0];
    EXPECT_EQ(request.kind, gui::FileDialogKind::kOpen);
    EXPECT_EQ(request.title, QStringLiteral("解析するファイルの指定"));
    EXPECT_EQ(request.filter, QStringLiteral("Wave Files(*.WAV)|*.wav|All Files(*.*)|*.*|"));
    // The dialog starts in the directory from the settings, which the rig was given before the
    // command ran.
    EXPECT_EQ(request.initialDirectory, QStringLiteral("/start/here"));
    // None of the files exists.
    ASSERT_EQ(rig.messages.Shown().size(), 1u);
    EXPECT_EQ(rig.messages.Shown()[0].text, QStringLiteral("ファイルの読み込みに失敗しました"));
    EXPECT_EQ(rig.messages.Shown()[0].caption, QStringLiteral("Sorvelintaka"));
    // The load failed, but the directory is kept all the same: it follows from the choice, not
    // from reading the file.
    EXPECT_EQ(g_settings.Default_directory, GetParam().directory);
    EXPECT_EQ(rig.Mode() & MODE_RECEIVE, 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, AnalyseWaveFile,
                         ::testing::Values(DirectoryCase{"in_a_directory", "/no/such/b.wav", "/no/such"},
                                           DirectoryCase{"in_the_root", "/no-such-b.wav", "/"},
                                           DirectoryCase{"bare_name", "no-such-b.wav", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnalyseWaveFile, CancelKeepsTheDirectory)
{
    Settings settings;
    settings.Default_directory = "/start/here";
    FormRig rig(settings);
    // An empty answer is a cancelled dialog. The braces matter: with round brackets C++ would read
    // this line as the declaration of a function.
    FileAnswers answers{QString()};
    rig.view->OnCommand(gui::ID_ANALYSE_WAVE);
    EXPECT_EQ(g_settings.Default_directory, "/start/here");
    EXPECT_TRUE(rig.messages.Shown().empty());
}

TEST(AnalyseWaveFile, AReadableFileStartsTheAnalysis)
{
    FormRig rig;
    const std::string wav = std::string(SORVEL_TEST_DATA) + "/wav/pcm-11025-1-16-comment.wav";
    FileAnswers answers(QString::fromStdString(wav));
    rig.view->OnCommand(gui::ID_ANALYSE_WAVE);
    // The analysis begins within the command itself, so the flag is checked without moving the
    // simulated devices on.
    EXPECT_TRUE(rig.Mode() & MODE_FILE);
    EXPECT_EQ(g_settings.Default_directory, std::string(SORVEL_TEST_DATA) + "/wav");
    EXPECT_TRUE(rig.messages.Shown().empty());
}

TEST(WaveFileDirectory, LongDirectoriesAreCutWithoutBreakingACharacter)
{
    // "/x" and 130 two-byte characters: the cut at 259 bytes falls inside a character.
    std::string path = "/x";
    for (int i = 0; i < 130; ++i)
        path += "\xc3\xa9"; // é
    const std::string directory = gui::WaveFileDirectory(path + "/x.wav");
    // The path is 2 + 130 * 2 = 262 bytes long. 259 bytes would hold 128 characters and half of
    // the next, so the cut moves back to 2 + 128 * 2 = 258.
    EXPECT_EQ(directory.size(), 258u);
    EXPECT_EQ(directory, path.substr(0, 258));
    // With 303 single-byte characters no character can be split, so the result fills the limit
    // exactly.
    EXPECT_EQ(gui::WaveFileDirectory("/a/" + std::string(300, 'x') + "/b.wav").size(), kMaxDirectoryBytes);
}

// A code-book file holding the entries, written by the book itself.
std::string WriteBook(const QTemporaryDir& dir, const char* name,
                      std::initializer_list<std::pair<const char*, const char*>> entries)
{
    CDtmfD book;
    // Titles go in as raw bytes, without the CP932 conversion that the rig's AddEntries makes, so
    // plain ASCII titles are the ones to use here.
    for (const auto& [title, code] : entries)
        book.AddEntry(CDdata{title, code});
    const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
    // A failed save marks the test as failed, but the path is still returned and the test runs on.
    EXPECT_TRUE(book.OnSaveDocument(path).Ok());
    return path;
}

TEST(MergeBook, AddsTheFilesEntriesAndTakesItsName)
{
    FormRig rig;
    rig.AddEntries({{"Beta", "2"}});
    const std::string path = WriteBook(rig.scratch, "other.dt", {{"alpha", "1"}, {"Beta", "2"}});
    FileAnswers answers(QString::fromStdString(path));
    // Created after the rig is set up, so the count covers just the merge.
    QSignalSpy titleChanged(rig.view, &gui::CDtmfV::DocumentTitleChanged);
    QTest::keyClick(rig.CodeEdit(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(answers.requests.size(), 1u);
    EXPECT_EQ(answers.requests[0].title, QStringLiteral("開く"));
    EXPECT_EQ(answers.requests[0].filter, QStringLiteral("すべてのﾌｧｲﾙ (*.*)|*.*|"));
    // The entry found in both the book and the file is listed twice: merging does not drop
    // duplicates. "alpha" stands before "Beta", although byte order would put the capital first.
    EXPECT_THAT(rig.ListedTitles(), ElementsAre("alpha", "Beta", "Beta"));
    EXPECT_EQ(rig.book.GetPathName(), path);
    // The book takes over the path as it is, but its title is the file name in capitals.
    EXPECT_EQ(rig.book.GetTitle(), "OTHER.DT");
    EXPECT_EQ(titleChanged.count(), 1);
    EXPECT_TRUE(rig.messages.Shown().empty());
}

TEST(MergeBook, AMissingFileIsReportedAndChangesNothing)
{
    FormRig rig;
    // Gives the book a name beforehand, so the test can tell that a failed merge leaves it alone.
    rig.book.SetPathName("dtmflst.dt");
    const QString missing = rig.scratch.filePath(QStringLiteral("missing.dt"));
    FileAnswers answers(missing);
    QSignalSpy titleChanged(rig.view, &gui::CDtmfV::DocumentTitleChanged);
    rig.view->OnCommand(gui::ID_FILE_OPEN);
    ASSERT_EQ(rig.messages.Shown().size(), 1u);
    const gui::BoxRequest& box = rig.messages.Shown()[0];
    EXPECT_EQ(box.text,
              missing +
                  QStringLiteral(
                      "\nこのﾌｧｲﾙが見つかりません。\n正しいﾃﾞｨﾚｸﾄﾘとﾌｧｲﾙ名を確認して入力してください。"));
    EXPECT_EQ(box.caption, QStringLiteral("Sorvelintaka"));
    EXPECT_EQ(box.icon, gui::BoxIcon::kExclamation);
    EXPECT_EQ(rig.book.GetPathName(), "dtmflst.dt");
    EXPECT_EQ(titleChanged.count(), 0);
}

TEST(SaveBook, WritesToThePathNameAtOnce)
{
    FormRig rig;
    rig.AddEntries({{"A", "123"}});
    const std::string path = rig.scratch.filePath(QStringLiteral("book.dt")).toStdString();
    rig.book.SetPathName(path);
    // Installed just to prove that no dialog is asked for: a book with a path name is written
    // straight away.
    FileAnswers answers{QString()};
    QTest::keyClick(rig.CodeEdit(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(answers.requests.empty());
    // One entry with a one-byte title and a three-byte code makes a file of ten bytes.
    EXPECT_EQ(std::filesystem::file_size(path), 10u);
}

TEST(SaveBook, WithoutAPathNameAsksForOneAndKeepsIt)
{
    FormRig rig;
    rig.AddEntries({{"A", "123"}});
    const QString chosen = rig.scratch.filePath(QStringLiteral("named.dt"));
    FileAnswers answers(chosen);
    QSignalSpy titleChanged(rig.view, &gui::CDtmfV::DocumentTitleChanged);
    // The rig's new book has no path name, so saving has to ask; the chosen name then becomes the
    // book's own and the title change is signalled once.
    rig.view->OnCommand(gui::ID_FILE_SAVE);
    ASSERT_EQ(answers.requests.size(), 1u);
    EXPECT_EQ(answers.requests[0].kind, gui::FileDialogKind::kSave);
    EXPECT_EQ(answers.requests[0].title, QStringLiteral("名前を付けて保存"));
    EXPECT_TRUE(std::filesystem::exists(chosen.toStdString()));
    EXPECT_EQ(rig.book.GetPathName(), chosen.toStdString());
    EXPECT_EQ(titleChanged.count(), 1);
}

TEST(SaveBook, AFailedSaveIsReported)
{
    FormRig rig;
    // The directories do not exist, so the file cannot be created. As a path name is set, the save
    // fails without a dialog, and one warning box must appear.
    rig.book.SetPathName(rig.scratch.filePath(QStringLiteral("no/such/dir/book.dt")).toStdString());
    rig.view->OnCommand(gui::ID_FILE_SAVE);
    ASSERT_EQ(rig.messages.Shown().size(), 1u);
    EXPECT_EQ(rig.messages.Shown()[0].icon, gui::BoxIcon::kExclamation);
    EXPECT_EQ(rig.messages.Shown()[0].caption, QStringLiteral("Sorvelintaka"));
}

} // namespace
} // namespace sorvel::test
