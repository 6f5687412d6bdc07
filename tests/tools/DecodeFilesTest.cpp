// SPDX-License-Identifier: GPL-3.0-or-later
// decode over several files at once: order, prefixes, failures among them, JSON lines and
// names from a code book.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "shell/ScratchDir.h"
#include "tools/JsonObject.h"
#include "tools/ToolFiles.h"
#include "tools/ToolRun.h"

namespace sorvel {
namespace {

using test::RunTool;
using test::TestSignal;
using test::ToolRun;

// Runs decode on several generated WAV files at a time and checks the printed lines, the error
// lines and the exit status. The tests write their inputs with CodeFile into the fixture's scratch
// directory, start the tool through RunTool and compare its output with text built from the same
// paths. Lines splits that output so that a test can count the lines and parse JSON objects one by
// one. Inputs and code books have to be written before the run that names them.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The code is followed by 500 ms of silence, so its last digit ends in a pause and not at the end
// of the file. The first digit starts at leadMs, which is why a test that checks times passes its
// own lead.
std::string CodeFile(const ScratchDir& dir, const std::string& name, const std::string& code,
                     double leadMs = 300)
{
    const std::string path = dir / name;
    test::WriteWav(path, TestSignal().Silence(leadMs).Code(code).Silence(500));
    return path;
}

// GoogleTest constructs the fixture anew for each test, so no test can count on a file that
// another one wrote.
class DecodeFilesTest : public ::testing::Test {
  protected:
    ScratchDir m_dir;
};

TEST_F(DecodeFilesTest, PrintsEveryFileInTheOrderGivenWithItsNameAndReportsTheDamagedOne)
{
    // The first file is by far the longest, so with several workers it finishes last.
    const std::vector<std::string> files = {CodeFile(m_dir, "long.wav", "111", 120000),
                                            CodeFile(m_dir, "b.wav", "2580"),
                                            std::string(SORVEL_TEST_DATA) + "/wav/garbage.wav",
                                            CodeFile(m_dir, "d.wav", "*#"), CodeFile(m_dir, "e.wav", "9D")};
    // files[2], the damaged one, has no line here, and the two files after it must still be
    // printed.
    const std::string expected =
        files[0] + ":111\n" + files[1] + ":2580\n" + files[3] + ":*#\n" + files[4] + ":9D\n";
    for (const char* jobs : {"1", "4"}) {
        std::vector<std::string> args = {"decode", "-j", jobs};
        args.insert(args.end(), files.begin(), files.end());
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.exitCode, 1) << "-j " << jobs;
        EXPECT_EQ(run.out, expected) << "-j " << jobs;
        const std::vector<std::string> errors = Lines(run.err);
        ASSERT_EQ(errors.size(), 1u) << run.err;
        // rfind from position 0 can match only at the very start, so this checks a prefix. The
        // size check after it demands some text behind that prefix.
        EXPECT_EQ(errors[0].rfind("sorvel-dtmf decode: " + files[2] + ": ", 0), 0u) << errors[0];
        EXPECT_GT(errors[0].size(), ("sorvel-dtmf decode: " + files[2] + ": ").size()) << "a reason";
    }
}

TEST_F(DecodeFilesTest, OneFileHasNoPrefixAndAllGoodFilesExitZero)
{
    EXPECT_EQ(RunTool({"decode", CodeFile(m_dir, "a.wav", "147")}).out, "147\n");
    const ToolRun two = RunTool({"decode", CodeFile(m_dir, "a.wav", "147"), CodeFile(m_dir, "b.wav", "369")});
    EXPECT_EQ(two.exitCode, 0) << two.err;
    EXPECT_EQ(Lines(two.out).size(), 2u);
}

TEST_F(DecodeFilesTest, JsonLinesParseBackWithAnyFileName)
{
    // Quote, backslash, a control character and a byte that is no UTF-8.
    const std::string odd = CodeFile(m_dir, "a\"b\\c\x01\xff.wav", "0#", 2000);
    const std::string plain = CodeFile(m_dir, "plain.wav", "12AB", 300);
    const ToolRun run = RunTool({"decode", "--json", odd, plain});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;

    const auto first = test::JsonObject::Parse(lines[0]);
    ASSERT_TRUE(first) << lines[0];
    // The six keys are file, code, name, time, start and end, so a key added to the output has to
    // be counted here too.
    EXPECT_EQ(first->size(), 6u);
    // The byte 0xFF comes back as the three bytes of U+FFFD, so this name no longer equals the
    // path on disk. The quote, the backslash and the control character return unchanged.
    EXPECT_EQ(first->at("file"), (m_dir / "a\"b\\c\x01\xEF\xBF\xBD.wav"));
    EXPECT_EQ(first->at("code"), "0#");
    EXPECT_EQ(first->at("name"), "");
    // The onset of '#' (2 s of silence, '0' and a gap before it), within a block.
    EXPECT_NEAR(std::stod(first->at("time")), 2.2, 0.05);
    // The code from its first digit's start to its last digit's end.
    EXPECT_NEAR(std::stod(first->at("start")), 2.0, 0.05);
    // '#' starts at 2.2 s and lasts 0.1 s, which gives 2.3; the silence after it does not count.
    EXPECT_NEAR(std::stod(first->at("end")), 2.3, 0.05);

    const auto second = test::JsonObject::Parse(lines[1]);
    ASSERT_TRUE(second) << lines[1];
    EXPECT_EQ(second->at("file"), plain);
    EXPECT_EQ(second->at("code"), "12AB");
}

TEST_F(DecodeFilesTest, NamesCodesFromTheCodeBookByTheWholeCode)
{
    const std::string title = "Gate\t\"A\" \x8E\xF3\x90\x4D\xBA\xB0\xC4\xDE"; // 受信ｺｰﾄﾞ in CP932
    const std::string titleUtf8 = "Gate\t\"A\" 受信ｺｰﾄﾞ";
    const std::string book = m_dir / "dtmflst.dt";
    test::WriteBytes(book, test::BookBytes({{title, "2580"}, {"Later", "2580"}, {"Short", "25"}}));
    // 25 and 258 are both beginnings of 2580, and 258 itself begins with 25. A lookup by prefix
    // would therefore give 258 a name, where a match of the whole code gives none.
    const std::vector<std::string> files = {CodeFile(m_dir, "a.wav", "2580"), CodeFile(m_dir, "b.wav", "25"),
                                            CodeFile(m_dir, "c.wav", "258")};

    ToolRun text = RunTool({"decode", "--book", book, files[0], files[1], files[2]});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The first entry in stored order names the code; a tab inside a title cannot add a column.
    EXPECT_EQ(text.out, files[0] + ":2580\tGate\\x09\"A\" 受信ｺｰﾄﾞ\n" + files[1] + ":25\tShort\n" + files[2] +
                            ":258\n");

    ToolRun json = RunTool({"decode", "--json", "--book", book, files[0], files[2]});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const std::vector<std::string> lines = Lines(json.out);
    ASSERT_EQ(lines.size(), 2u) << json.out;
    const auto named = test::JsonObject::Parse(lines[0]);
    ASSERT_TRUE(named) << lines[0];
    // Parsing undoes the JSON escape, so the title has its real tab again, unlike the \x09 spelled
    // out in the text output.
    EXPECT_EQ(named->at("name"), titleUtf8);
    const auto unnamed = test::JsonObject::Parse(lines[1]);
    ASSERT_TRUE(unnamed) << lines[1];
    EXPECT_EQ(unnamed->at("name"), "");
}

TEST_F(DecodeFilesTest, AMissingOrDamagedBookStopsBeforeAnythingIsDecoded)
{
    const std::string damaged = m_dir / "damaged.dt";
    // Two entries announced, one there.
    test::WriteBytes(damaged, test::BookBytes({{"A", "1"}}).replace(0, 2, test::Le16(2)));
    // This input is good, so the empty output below comes from the book alone.
    const std::string file = CodeFile(m_dir, "a.wav", "1");
    for (const std::string& book : {m_dir / "missing.dt", damaged}) {
        const ToolRun run = RunTool({"decode", "--book", book, file});
        // Status 2 sets a bad book apart from a damaged input, which gives 1 and lets the other
        // files be decoded.
        EXPECT_EQ(run.exitCode, 2) << book;
        EXPECT_EQ(run.out, "") << book;
        EXPECT_NE(run.err.find(book), std::string::npos) << run.err;
    }
}

} // namespace
} // namespace sorvel
