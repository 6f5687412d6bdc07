// SPDX-License-Identifier: GPL-3.0-or-later
// The document on real files: start-up load, merge, title, and the messages of failures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "codebook/BookTestSupport.h"
#include "codebook/CDtmfD.h"
#include "shell/ScratchDir.h"

namespace sorvel {
namespace {

using test::Entries;
using test::Entry;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Opens, merges and saves books on real files, and checks the error, message, entries, path name,
// title and modified flag that result. The fixture tests follow one book through start-up and
// merging. Two tables then separate the kinds of failure: a path that cannot be opened leaves the
// book as it was, while a damaged file leaves the entries read before the damage.
const std::string kNotFoundTail =
    "\nこのﾌｧｲﾙが見つかりません。\n正しいﾃﾞｨﾚｸﾄﾘとﾌｧｲﾙ名を確認して入力してください。";
const std::string kOpenFailed = "ﾄﾞｷｭﾒﾝﾄのｵｰﾌﾟﾝに失敗しました。";

class BookDocument : public ::testing::Test {
  protected:
    // A file holding A/1 and B/2.
    std::string GoodFile(const std::string& name = "book.dt")
    {
        // This local book hides the fixture's member of the same name, so writing the file leaves
        // the book under test empty.
        CDtmfD book;
        book.AddEntry(Entry("A", "1"));
        book.AddEntry(Entry("B", "2"));
        const std::string path = dir / name;
        ScratchDir::Write(path, test::BookBytes(book));
        return path;
    }

    ScratchDir dir;
    CDtmfD book;
};

TEST_F(BookDocument, FirstRunShowsNotFoundForDtmflstAndStartsEmpty)
{
    // The default book name is relative, so the scratch directory has to be current for both the
    // load and the save below.
    test::CurrentDir here(dir.Path());
    const BookResult result = book.OnNewDocument();
    EXPECT_EQ(result.m_error, BookError::kNotFound);
    EXPECT_EQ(result.m_strMessage, "dtmflst.dt" + kNotFoundTail);
    EXPECT_TRUE(book.GetList().empty());
    EXPECT_EQ(book.GetPathName(), "");
    EXPECT_EQ(book.GetTitle(), "Dtmf");
    EXPECT_FALSE(book.IsModified()); // the file never opened

    // Shutdown creates the file with an empty book.
    ASSERT_TRUE(book.OnSaveDocument(CDtmfD::kBookFileName).Ok());
    // An empty book is just its 16-bit count of zero.
    EXPECT_EQ(ScratchDir::Read(dir / "dtmflst.dt"), test::Bytes({0x00, 0x00}));
}

TEST_F(BookDocument, StartUpLoadsDtmflstFromTheCurrentDirectory)
{
    GoodFile("dtmflst.dt");
    test::CurrentDir here(dir.Path());
    EXPECT_TRUE(book.OnNewDocument().Ok());
    EXPECT_EQ(Entries(book), (Pairs{{"A", "1"}, {"B", "2"}}));
    EXPECT_EQ(book.GetPathName(), "dtmflst.dt");
    // The path name keeps the case it was opened with; only the title is capitalised.
    EXPECT_EQ(book.GetTitle(), "DTMFLST.DT");
    EXPECT_FALSE(book.IsModified());
}

TEST_F(BookDocument, MergingTheSameFileDoublesEveryEntry)
{
    const std::string path = GoodFile();
    ASSERT_TRUE(book.OnOpenDocument(path).Ok());
    // Opening into a book that has entries appends to them and does not look for duplicates.
    ASSERT_TRUE(book.OnOpenDocument(path).Ok());
    EXPECT_EQ(Entries(book), (Pairs{{"A", "1"}, {"B", "2"}, {"A", "1"}, {"B", "2"}}));
    EXPECT_EQ(book.GetPathName(), path);
    EXPECT_EQ(book.GetTitle(), "BOOK.DT");
}

TEST_F(BookDocument, TitleCapitalisesOnlyAsciiLettersOfTheFileName)
{
    // "ｶﾅ" then "ア" (83 41): neither half-width kana nor a trail byte may change.
    const std::string name = "mix\xb6\xc5\x83\x41z.dt";
    const std::string path = GoodFile(name);
    ASSERT_TRUE(book.OnOpenDocument(path).Ok());
    // Only m, i, x, z, d and t differ from the name on disk.
    EXPECT_EQ(book.GetTitle(), "MIX\xb6\xc5\x83\x41Z.DT");
}

TEST_F(BookDocument, FailedMergeKeepsPathNameAndEntriesReadSoFar)
{
    const std::string good = GoodFile();
    ASSERT_TRUE(book.OnOpenDocument(good).Ok());
    const std::string cut = dir / "cut.dt";
    // The count announces three entries but only C/3 follows, so the load fails after adding that
    // one.
    ScratchDir::Write(cut, test::Le16(3) + test::Field("C") + test::Field("3"));
    const BookResult result = book.OnOpenDocument(cut);
    EXPECT_EQ(result.m_error, BookError::kOpenFailed);
    EXPECT_EQ(result.m_strMessage, kOpenFailed);
    EXPECT_EQ(Entries(book), (Pairs{{"A", "1"}, {"B", "2"}, {"C", "3"}}));
    // The path name is still that of the last complete load, not of the file that failed.
    EXPECT_EQ(book.GetPathName(), good);
    EXPECT_TRUE(book.IsModified()); // the load began and did not finish
}

struct OpenCase {
    const char* name;
    // Each row builds its own path, and whatever must exist there, in the fresh directory of its
    // test. A plain function pointer is enough as long as the lambdas capture nothing.
    std::string (*make)(const ScratchDir& dir); // returns the path to open
    BookError error;
    bool withPath; // the message begins with the path
};

class BookOpenFailure : public ::testing::TestWithParam<OpenCase> {};

TEST_P(BookOpenFailure, LeavesTheBookAndGivesTheMessage)
{
    ScratchDir dir;
    const std::string path = GetParam().make(dir);
    CDtmfD book;
    // An entry already in the book shows that a failed open neither clears the list nor adds to
    // it.
    book.AddEntry(Entry("A", "1"));
    const BookResult result = book.OnOpenDocument(path);
    EXPECT_EQ(result.m_error, GetParam().error);
    // The expected text comes from the same function for the same error and path, so this ties the
    // message to the code; the next check looks at its form on its own.
    EXPECT_EQ(result.m_strMessage, MakeBookResult(GetParam().error, path).m_strMessage);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for a prefix.
    EXPECT_EQ(result.m_strMessage.rfind(path, 0) == 0, GetParam().withPath) << result.m_strMessage;
    EXPECT_EQ(Entries(book), (Pairs{{"A", "1"}}));
    EXPECT_FALSE(book.IsModified());
}

// A path that leads to no file gives kNotFound and a directory gives kReadDenied, both with the
// path in the message. The FIFO and the device exist but are not regular files; they give
// kOpenFailed, whose message has no path.
INSTANTIATE_TEST_SUITE_P(
    Cases, BookOpenFailure,
    ::testing::Values(
        OpenCase{"Missing", [](const ScratchDir& d) { return d / "none.dt"; }, BookError::kNotFound, true},
        OpenCase{"MissingDirectory", [](const ScratchDir& d) { return d / "no/book.dt"; },
                 BookError::kNotFound, true},
        // A path through a regular file (ENOTDIR).
        OpenCase{"UnderAFile",
                 [](const ScratchDir& d) {
                     ScratchDir::Write(d / "file", "x");
                     return d / "file/book.dt";
                 },
                 BookError::kNotFound, true},
        OpenCase{"EmptyPath", [](const ScratchDir&) { return std::string(); }, BookError::kNotFound, true},
        OpenCase{"Directory", [](const ScratchDir& d) { return d.Path().string(); }, BookError::kReadDenied,
                 true},
        // A FIFO with no writer would block a plain open; it is refused at once.
        OpenCase{"Fifo",
                 [](const ScratchDir& d) {
                     const std::string p = d / "fifo";
                     ::mkfifo(p.c_str(), 0600);
                     return p;
                 },
                 BookError::kOpenFailed, false},
        OpenCase{"Device", [](const ScratchDir&) { return std::string("/dev/zero"); }, BookError::kOpenFailed,
                 false}),
    [](const auto& info) { return info.param.name; });

struct FixtureCase {
    const char* file;
    // Title and send code of each entry that must remain, in file order.
    Pairs kept;
};

class BookBadFile : public ::testing::TestWithParam<FixtureCase> {};

// Damaged files from outside: the entries before the damage are kept, the load fails with
// the general message, and the book stays usable.
TEST_P(BookBadFile, KeepsEntriesBeforeTheDamage)
{
    const std::string path = std::string(SORVEL_TEST_DATA) + "/codebook/" + GetParam().file;
    CDtmfD book;
    const BookResult result = book.OnOpenDocument(path);
    EXPECT_EQ(result.m_error, BookError::kOpenFailed);
    EXPECT_EQ(result.m_strMessage, kOpenFailed);
    EXPECT_EQ(Entries(book), GetParam().kept);
    // No load was completed, so the book has no path name even where entries were kept.
    EXPECT_EQ(book.GetPathName(), "");
    book.AddEntry(Entry("new", "5"));
    // The new entry goes after the kept ones, including one that was read only in part.
    EXPECT_EQ(book.GetList().back().m_strSendCode, "5");
}

// A field cut short stays as an empty string, while a length of 540 or more drops the whole entry:
// title-truncated.dt gives a second entry with both strings empty, title-length-540.dt only A/1.
INSTANTIATE_TEST_SUITE_P(Fixtures, BookBadFile,
                         ::testing::Values(FixtureCase{"empty.dt", {}}, FixtureCase{"count-truncated.dt", {}},
                                           FixtureCase{"title-truncated.dt", {{"A", "1"}, {"", ""}}},
                                           FixtureCase{"code-length-truncated.dt", {{"A", "1"}, {"B", ""}}},
                                           FixtureCase{"title-length-540.dt", {{"A", "1"}}},
                                           FixtureCase{"code-length-ffff.dt", {{"A", "1"}}},
                                           FixtureCase{"count-5-entries-2.dt", {{"A", "1"}, {"B", "2"}}}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so count-5-entries-2.dt becomes count_5_entries_2_dt.
                             std::string name = info.param.file;
                             for (char& ch : name)
                                 if (ch == '-' || ch == '.')
                                     ch = '_';
                             return name;
                         });

} // namespace
} // namespace sorvel
