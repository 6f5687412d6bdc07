// SPDX-License-Identifier: GPL-3.0-or-later
// sorvel-dtmf book run as a program: the books it writes are the program's format, read back
// by the program's own reader; bad rows, limits and damaged books change nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "codebook/CDtmfD.h"
#include "sound/WavBytes.h"
#include "tools/ToolFiles.h"
#include "tools/ToolRun.h"

namespace sorvel {
namespace {

using test::RunTool;
using test::ToolRun;
using Entries = std::vector<std::pair<std::string, std::string>>;

// Books hold titles in CP932, while the command line, the CSV and the output use UTF-8. So the
// tests expect these bytes in a stored entry and the plain literal in what is typed or printed.
const std::string kJushin = "\x8E\xF3\x90\x4D"; // 受信 in CP932

// The book as the program reads it, in stored order.
Entries ReadByProgram(const std::string& path)
{
    // The check is an EXPECT because an ASSERT cannot return from a function that yields a value.
    // A failed open is recorded and the caller still compares whatever the list holds.
    CDtmfD book;
    EXPECT_TRUE(book.OnOpenDocument(path).Ok());
    Entries entries;
    for (const CDdata& e : book.GetList())
        entries.emplace_back(e.m_strTitle, e.m_strSendCode);
    return entries;
}

// Each test gets a fresh fixture, so no book carries over from one to the next. The path starts
// out with no file behind it: a test that needs a book writes one, and the add test relies on the
// command making it.
class BookCommand : public ::testing::Test {
  protected:
    test::TempFile book{"-book"};
    test::TempFile csv{"-csv"};

    // Takes the arguments by value, so putting the subcommand in front changes only this copy. The
    // redirect goes to RunTool as shell text, so a path in it must be quoted first.
    ToolRun Book(std::vector<std::string> args, const std::string& redirect = "")
    {
        args.insert(args.begin(), "book");
        return RunTool(args, redirect);
    }
};

TEST_F(BookCommand, AddMakesTheBookAndListSortsItAsTheProgramDoes)
{
    for (const auto& [title, code] : Entries{{"Beta", "2"}, {"受信", "#*0"}, {"alpha", "1"}}) {
        const ToolRun run = Book({"add", book.path, title, code});
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    // Adding appends: the file keeps the order of the add calls, and the sorting below belongs to
    // list alone.
    EXPECT_EQ(ReadByProgram(book.path), (Entries{{"Beta", "2"}, {kJushin, "#*0"}, {"alpha", "1"}}));
    // Compares the whole file as well, since the reader could accept bytes that differ from the
    // expected layout.
    EXPECT_EQ(test::ReadBytes(book.path), test::BookBytes({{"Beta", "2"}, {kJushin, "#*0"}, {"alpha", "1"}}));

    const ToolRun list = Book({"list", book.path});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    // The order ignores case: by byte value "Beta" (0x42) would come before "alpha" (0x61).
    EXPECT_EQ(list.out, "alpha\t1\nBeta\t2\n受信\t#*0\n");
    const ToolRun json = Book({"list", "--json", book.path});
    EXPECT_EQ(json.out, "{\"title\": \"alpha\", \"code\": \"1\"}\n{\"title\": \"Beta\", \"code\": \"2\"}\n"
                        "{\"title\": \"受信\", \"code\": \"#*0\"}\n");
}

TEST_F(BookCommand, RemoveTakesEveryEntryOfTheTitleAndOnlyThose)
{
    // "X" stands on both sides of "x", so the removal must go on past the first match and must
    // tell case apart, unlike the sorting of list.
    test::WriteBytes(book.path, test::BookBytes({{"X", "1"}, {"x", "2"}, {"X", "3"}, {"Y", "4"}}));
    const ToolRun run = Book({"remove", book.path, "X"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadByProgram(book.path), (Entries{{"x", "2"}, {"Y", "4"}}));

    const std::string before = test::ReadBytes(book.path);
    const ToolRun missing = Book({"remove", book.path, "Z"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("no entry is titled \"Z\""), std::string::npos) << missing.err;
    EXPECT_EQ(test::ReadBytes(book.path), before);
}

TEST_F(BookCommand, ExportAndImportRoundTripThroughCsv)
{
    test::WriteBytes(book.path, test::BookBytes({{"b, \"quoted\"", "12"}, {kJushin, "34"}, {"a", "1_2"}}));
    const ToolRun exported = Book({"export", book.path});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    // Rows come out sorted, not in stored order. A field with a comma or a quote is enclosed in
    // quotes and its inner quotes are doubled; the others stay bare.
    const std::string expected = "title,code\na,1_2\n\"b, \"\"quoted\"\"\",12\n受信,34\n";
    EXPECT_EQ(exported.out, expected);

    // Imported through standard input into a book that does not exist yet: the same entries,
    // in the CSV's order.
    test::WriteBytes(csv.path, expected);
    // Import appends to a book that exists, so the old one has to go for the result to hold the
    // CSV's entries alone.
    std::remove(book.path.c_str());
    // Without a CSV argument, import reads standard input.
    const ToolRun imported = Book({"import", book.path}, "< " + test::ShellQuote(csv.path));
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(ReadByProgram(book.path), (Entries{{"a", "1_2"}, {"b, \"quoted\"", "12"}, {kJushin, "34"}}));

    // A spreadsheet's CSV: byte-order mark, CRLF, a quoted line break; appended to the book.
    test::WriteBytes(csv.path, "\xEF\xBB\xBFTitle,Code\r\n\"two\r\nlines\",9\r\n");
    const ToolRun more = Book({"import", book.path, csv.path});
    ASSERT_EQ(more.exitCode, 0) << more.err;
    // The CRLF inside the quotes stays part of the title, while the one that ends the row is not
    // part of the code. The header matched although its case differs.
    EXPECT_EQ(ReadByProgram(book.path).back(), (std::pair<std::string, std::string>{"two\r\nlines", "9"}));
}

TEST_F(BookCommand, ExportRefusesATitleThatIsNoCp932WithItsLine)
{
    // 0x81 is the first half of a two-byte CP932 character, and the title ends before the second
    // half.
    test::WriteBytes(book.path, test::BookBytes({{"a", "1"}, {"b\x81", "2"}}));
    const ToolRun run = Book({"export", book.path});
    EXPECT_EQ(run.exitCode, 1);
    // The row for "a" is valid and sorts first, yet it is not printed either: a failed export
    // gives no partial CSV.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("line 3 of the CSV: the title"), std::string::npos) << run.err;
}

struct BadEdit {
    const char* name;
    std::vector<std::string> args; // after "book"; "BOOK" and "CSV" stand for the files
    std::string csv;               // the CSV file's text
    int exitCode;
    std::string message; // a part of the line on standard error
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const BadEdit& c, std::ostream* os)
{
    *os << c.name;
}

class BookCommandRefuses : public BookCommand, public ::testing::WithParamInterface<BadEdit> {};

// Every refusal leaves the book byte for byte as it was.
TEST_P(BookCommandRefuses, WithItsReasonAndTheBookUnchanged)
{
    const std::string before = test::BookBytes({{"keep", "1"}});
    test::WriteBytes(book.path, before);
    test::WriteBytes(csv.path, GetParam().csv);
    std::vector<std::string> args = GetParam().args;
    // The parameters are built before any fixture exists, so they carry placeholders that become
    // this test's own paths here.
    for (std::string& a : args)
        a = a == "BOOK" ? book.path : a == "CSV" ? csv.path : a;
    const ToolRun run = Book(args);
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    // Exactly one newline means one line of reason, with no usage text after it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(test::ReadBytes(book.path), before);
}

// Both strings are exactly as long as the limit allows, so one more character makes the shortest
// input that is refused.
const std::string k128(128, 't');
const std::string k512(512, '1');
// Each character takes 3 bytes in UTF-8 but 2 in CP932. So 65 of them are 195 bytes as typed and
// 130 as stored, over the limit of 128, where 64 would just fit.
std::string Hiragana(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "あ";
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BookCommandRefuses,
    ::testing::Values(
        BadEdit{"TitleOf129Bytes", {"add", "BOOK", k128 + "t", "1"}, "", 2, "the title is 129 bytes in CP932, at most 128"},
        BadEdit{"TitleOf65FullWidth", {"add", "BOOK", Hiragana(65), "1"}, "", 2, "130 bytes"},
        BadEdit{"CodeOf513Bytes", {"add", "BOOK", "t", k512 + "1"}, "", 2, "the code is 513 bytes"},
        BadEdit{"EmptyTitle", {"add", "BOOK", "", "1"}, "", 2, "the title is empty"},
        BadEdit{"TitleWithoutCp932", {"add", "BOOK", "smile \xF0\x9F\x98\x80", "1"}, "", 2, "CP932"},
        BadEdit{"CsvWithoutHeader", {"import", "BOOK", "CSV"}, "a,1\n", 1, "line 1: the first row must be the header"},
        BadEdit{"CsvThreeFields", {"import", "BOOK", "CSV"}, "title,code\na,1\nb,2,3\n", 1, "line 3: 3 fields"},
        BadEdit{"CsvLongTitle", {"import", "BOOK", "CSV"}, "title,code\na,1\n\"x\ny\",2\n" + k128 + "t,3\n", 1,
                "line 5: the title is 129 bytes"},
        BadEdit{"CsvTitleWithoutCp932", {"import", "BOOK", "CSV"}, "title,code\n\xF0\x9F\x98\x80,1\n", 1,
                "line 2: the title has characters"},
        BadEdit{"CsvNotUtf8", {"import", "BOOK", "CSV"}, "title,code\n\x8E\xF3,1\n", 1, "line 2: the title"},
        BadEdit{"CsvUnclosedQuote", {"import", "BOOK", "CSV"}, "title,code\n\"a,1\n", 1,
                "line 2: a quoted field is not closed"},
        BadEdit{"CsvMissing", {"import", "BOOK", "/nonexistent/codes.csv"}, "", 1, "No such file or directory"},
        BadEdit{"UnknownCommand", {"rename", "BOOK"}, "", 2, "unknown command 'rename'"},
        BadEdit{"AddWithoutCode", {"add", "BOOK", "t"}, "", 2, "add takes FILE TITLE CODE"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadBook {
    const char* name;
    std::string bytes;   // the book's file; empty: a directory in its place
    std::string message; // a part of the line on standard error
};

void PrintTo(const BadBook& c, std::ostream* os)
{
    *os << c.name;
}

class BookCommandBadBook : public BookCommand, public ::testing::WithParamInterface<BadBook> {};

// No command changes a book it cannot read whole, and each says why in English.
TEST_P(BookCommandBadBook, IsRefusedByEveryCommand)
{
    // The remove command names "keep", which the book with the wrong count does contain, so there
    // the refusal comes from the damage and not from a missing title.
    const std::vector<std::vector<std::string>> commands = {
        {"list", book.path}, {"export", book.path}, {"add", book.path, "t", "1"}, {"remove", book.path, "keep"},
        {"import", book.path, csv.path}};
    // A valid CSV, so that import can fail only because of the book.
    test::WriteBytes(csv.path, "title,code\nt,1\n");
    for (const auto& args : commands) {
        // The bad book is set up anew for each command, so each starts from the same state. The
        // directory is removed at the end of the round, as the next mkdir would fail if it were
        // still there.
        if (GetParam().bytes.empty())
            ASSERT_EQ(::mkdir(book.path.c_str(), 0700), 0);
        else
            test::WriteBytes(book.path, GetParam().bytes);
        const ToolRun run = Book(args);
        EXPECT_EQ(run.exitCode, 1) << args[0];
        EXPECT_EQ(run.out, "") << args[0];
        // Compares all of standard error, so the program's name, the path and the reason must be
        // there and nothing else.
        EXPECT_EQ(run.err, "sorvel-dtmf book: " + book.path + ": " + GetParam().message + "\n") << args[0];
        if (GetParam().bytes.empty())
            ::rmdir(book.path.c_str());
        else
            EXPECT_EQ(test::ReadBytes(book.path), GetParam().bytes) << args[0];
    }
}

// The first case raises the count from 1 to 2 while only one entry follows. In the second, the
// count is 1 and the length bytes 1C 02, low byte first, make 540; 540 bytes do follow, so the
// length itself is what gets refused, at byte 4 just after it. The explicit size 4 keeps the zero
// byte, which would otherwise end the string.
INSTANTIATE_TEST_SUITE_P(
    Cases, BookCommandBadBook,
    ::testing::Values(
        BadBook{"ShorterThanItsCount", test::BookBytes({{"keep", "1"}}).replace(0, 1, "\x02"),
                "damaged code-book file: it stops making sense at byte 11"},
        BadBook{"LengthAbove539", std::string("\x01\x00\x1C\x02", 4) + std::string(540, 'x'),
                "damaged code-book file: it stops making sense at byte 4"},
        BadBook{"Directory", "", "Is a directory"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BookCommand, ListOfAMissingBookSaysSo)
{
    // Unlike add and import, list does not treat a missing book as an empty one.
    const ToolRun run = Book({"list", book.path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "sorvel-dtmf book: " + book.path + ": No such file or directory\n");
}

TEST_F(BookCommand, ListOfAnUnreadableBookSaysSo)
{
    // Permission bits do not stop root, so the read would succeed and the test could not see the
    // error.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    // The content has to be written before the mode becomes 0, which bars writing as well as
    // reading.
    test::WriteBytes(book.path, test::BookBytes({{"keep", "1"}}));
    ::chmod(book.path.c_str(), 0);
    const ToolRun run = Book({"list", book.path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "sorvel-dtmf book: " + book.path + ": Permission denied\n");
}

} // namespace
} // namespace sorvel
