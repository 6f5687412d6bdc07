// SPDX-License-Identifier: GPL-3.0-or-later
// decode's output for scripts, as grep's: file names on request, the inputs without a code,
// NUL after names, names that cannot break a line; and an exit status that tells whether
// every input was decoded when a stop signal ends the run.
#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
#include <string>
#include <vector>

#include "shell/ScratchDir.h"
#include "tools/ToolFiles.h"
#include "tools/ToolProcess.h"
#include "tools/ToolRun.h"

namespace sorvel {
namespace {

using test::RunTool;
using test::TestSignal;
using test::ToolRun;

// Checks what decode prints for scripts: names and separators, times, single digits, the split of
// very long codes, and the state left by a stop signal. The Output table drives one parameterized
// test, in which marks in the arguments and the expected text are replaced by paths known only at
// run time. The later tests generate a signal with known timing and compare the printed seconds
// through Near. The stop test needs a live process instead of RunTool, because it has to feed
// standard input and send the signal while that stream is still open.
struct Output {
    const char* name;
    std::vector<std::string> args; // "CODE", "QUIET" and "NEWLINE" stand for the files
    // Expected standard output, in which CODE, QUIET and DIR stand for paths.
    std::string out;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name instead of
// a dump of the struct.
void PrintTo(const Output& c, std::ostream* os)
{
    *os << c.name;
}

class DecodeOutput : public ::testing::TestWithParam<Output> {};

TEST_P(DecodeOutput, IsWhatScriptsExpect)
{
    ScratchDir dir;
    const std::string code = dir / "code.wav";
    const std::string quiet = dir / "quiet.wav";
    const std::string newline = dir / "new\nline.wav";
    test::WriteWav(code, TestSignal().Silence(200).Code("147").Silence(500));
    test::WriteWav(quiet, TestSignal().Silence(1000));
    test::WriteWav(newline, TestSignal().Silence(200).Code("9").Silence(500));
    std::vector<std::string> args = {"decode"};
    // A mark is replaced only when it is the whole argument; options such as -H pass through as
    // they are.
    for (const std::string& a : GetParam().args)
        args.push_back(a == "CODE" ? code : a == "QUIET" ? quiet : a == "NEWLINE" ? newline : a);
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string expected = GetParam().out;
    // After each replacement the search starts again at the front, so a path must not contain its
    // own mark. NEWLINE is not in the list: its cases write DIR and spell out the rest, since the
    // name is printed escaped in one and raw in the other.
    for (const auto& [mark, path] : {std::pair{"CODE", code}, {"QUIET", quiet}, {"DIR", dir.Path().string()}})
        for (std::size_t at; (at = expected.find(mark)) != std::string::npos;)
            expected.replace(at, std::string(mark).size(), path);
    EXPECT_EQ(run.out, expected);
}

// Expected texts with a NUL are given a length, because a std::string made from a bare literal
// stops at the first NUL: "QUIET\0" is 5 + 1 = 6 bytes, "CODE\0" "147\n" is 4 + 1 + 4 = 9. The
// latter literal is split in two because "\0147" would be read as the octal escape \014 followed
// by 7. The lengths count the marks, before the paths replace them.
INSTANTIATE_TEST_SUITE_P(
    Options, DecodeOutput,
    ::testing::Values(Output{"OneFileNoName", {"CODE"}, "147\n"},
                      Output{"OneFileWithName", {"-H", "CODE"}, "CODE:147\n"},
                      Output{"TwoFilesNames", {"CODE", "CODE"}, "CODE:147\nCODE:147\n"},
                      Output{"TwoFilesNoName", {"--no-filename", "CODE", "CODE"}, "147\n147\n"},
                      Output{"FilesWithoutCodes", {"-L", "CODE", "QUIET", "QUIET"}, "QUIET\nQUIET\n"},
                      Output{"FilesWithoutCodesNull", {"-L", "--null", "QUIET", "CODE"}, std::string("QUIET\0", 6)},
                      Output{"NullAfterName", {"--null", "-H", "CODE"}, std::string("CODE\0" "147\n", 9)},
                      Output{"NewlineEscaped", {"-H", "NEWLINE"}, "DIR/new\\x0Aline.wav:9\n"},
                      Output{"NewlineRawWithNull", {"-H", "--null", "NEWLINE"},
                             std::string("DIR/new\nline.wav\0" "9\n", 19)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeOutputJson, EscapesANewlineInTheFileName)
{
    ScratchDir dir;
    const std::string newline = dir / "new\nline.wav";
    test::WriteWav(newline, TestSignal().Silence(200).Code("9").Silence(500));
    const ToolRun run = RunTool({"decode", "--json", newline});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // JSON has its own escape for a newline, \n, where the text output writes \x0A. Only the start
    // of the line is compared, which also fixes file as the first key.
    EXPECT_EQ(run.out.rfind("{\"file\": \"" + dir.Path().string() + "/new\\nline.wav\"", 0), 0u) << run.out;
}

// "1.000\t147" and the like: seconds within a block of the generator's times.
double Near(const std::string& text, const std::string& key)
{
    // An empty key is found at position 0, so the number at the front of the text is read. A
    // missing key gives -1, which lies outside the tolerance of the times checked here.
    const std::size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::stod(text.substr(at + key.size()));
}

TEST(DecodeTimes, ACodeStartsWithItsFirstDigitAndEndsWithItsLast)
{
    test::TempFile file;
    // Digits of 100 ms with gaps of 100 ms start at 1.0, 1.2 and 1.4 s, and the last one ends at
    // 1.5 s.
    test::WriteWav(file.path, TestSignal().Silence(1000).Code("147", 100, 100).Silence(500));
    const ToolRun times = RunTool({"decode", "--times", file.path});
    EXPECT_EQ(times.exitCode, 0) << times.err;
    EXPECT_NEAR(Near(times.out, ""), 1.0, 0.02) << times.out;
    // From the tab on the text must match exactly; the seconds before it are held only to the
    // tolerance above.
    EXPECT_EQ(times.out.substr(times.out.find('\t')), "\t147\n");

    const ToolRun json = RunTool({"decode", "--json", file.path});
    EXPECT_NEAR(Near(json.out, "\"start\": "), 1.0, 0.02) << json.out;
    EXPECT_NEAR(Near(json.out, "\"end\": "), 1.5, 0.02) << json.out;
    EXPECT_NEAR(Near(json.out, "\"time\": "), 1.4, 0.02) << json.out; // as before: the last key's onset
}

TEST(DecodeDigits, EveryDigitComesWithItsStartAndEnd)
{
    test::TempFile file;
    test::WriteWav(file.path, TestSignal().Silence(1000).Code("147", 100, 100).Silence(500));
    const ToolRun text = RunTool({"decode", "--digits", file.path});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out, "1\n4\n7\n");
    const ToolRun json = RunTool({"decode", "--digits", "--json", file.path});
    std::vector<std::string> lines;
    // Only lines closed by a newline are collected, so a last line without one would make the
    // count below fail.
    for (std::size_t at = 0, end; (end = json.out.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(json.out.substr(at, end - at));
    ASSERT_EQ(lines.size(), 3u) << json.out;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(lines[i].find(std::string("\"symbol\": \"") + "147"[i] + "\""), std::string::npos) << lines[i];
        // For the third digit, i = 2, this gives a start of 1.0 + 0.4 = 1.4 s and an end of 1.5 s.
        EXPECT_NEAR(Near(lines[i], "\"start\": "), 1.0 + 0.2 * static_cast<double>(i), 0.02) << lines[i];
        EXPECT_NEAR(Near(lines[i], "\"end\": "), 1.1 + 0.2 * static_cast<double>(i), 0.02) << lines[i];
    }
}

TEST(DecodeBlank, TakesDecimalSeconds)
{
    test::TempFile file;
    // The 700 ms pause lies between the two settings tried: the default blank joins both digits
    // into one code, 0.5 s parts them.
    test::WriteWav(file.path, TestSignal().Silence(200).Code("1").Silence(700).Code("2").Silence(500));
    EXPECT_EQ(RunTool({"decode", file.path}).out, "12\n");
    EXPECT_EQ(RunTool({"decode", "--blank", "0.5", file.path}).out, "1\n2\n");
    // The program's analysis counts whole seconds.
    EXPECT_EQ(RunTool({"decode", "--detector", "program", "--blank", "0.5", file.path}).exitCode, 2);
}

TEST(DecodeLongRun, NoDigitIsDroppedFromA600DigitRun)
{
    std::string digits;
    // Neighbouring digits differ, also where the pattern wraps from # to 0, so a lost or doubled
    // digit shows in the output.
    for (int i = 0; i < 600; ++i)
        digits += "0123456789ABCD*#"[i % 16];
    test::TempFile file;
    test::WriteWav(file.path, TestSignal().Silence(200).Code(digits, 60, 60).Silence(500));
    const ToolRun run = RunTool({"decode", file.path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // 512 is 32 rounds of the 16 symbols, so the second code starts at 0 again and holds the
    // remaining 88 digits.
    EXPECT_EQ(run.out, digits.substr(0, 512) + "\n" + digits.substr(512) + "\n");
    EXPECT_EQ(run.err, "sorvel-dtmf decode: " + file.path +
                           ": warning: a code reached 512 digits without a pause; the digits after it start a "
                           "new code\n");
}

class DecodeStopWithFilesPending : public ::testing::TestWithParam<int> {};

// A stop signal while inputs are pending: the codes of what was decoded, how many were not,
// and 128 + the signal.
TEST_P(DecodeStopWithFilesPending, SaysHowManyWereNotDecoded)
{
    ScratchDir dir;
    const std::string before = dir / "before.wav";
    const std::string after = dir / "after.wav";
    test::WriteWav(before, TestSignal().Silence(200).Code("147").Silence(500));
    test::WriteWav(after, TestSignal().Silence(200).Code("258").Silence(500));
    test::ToolProcess tool({"decode", "-h", before, "-", after});
    ASSERT_TRUE(tool.Started());
    // The sizes are set to 0xFFFFFFFF, so the header gives no real length and the tool has to go
    // on reading while the stream is open.
    ASSERT_TRUE(tool.Write("RIFF" + test::Le32(0xFFFFFFFF) + "WAVE" + test::Fmt{}.Bytes() + "data" +
                           test::Le32(0xFFFFFFFF)));
    // 500 ms of silence does not end a code at the default blank, as DecodeBlank joins digits over
    // 700 ms. The stop itself therefore has to bring out 4#.
    ASSERT_TRUE(tool.Write(TestSignal().Silence(500).Code("4#").Silence(500).Samples()));
    ASSERT_TRUE(tool.WaitForLine(10000)) << tool.Errors();
    // The stream stays open; the signal comes once the samples are taken in.
    ASSERT_TRUE(tool.WaitUntilInputTaken(10000));
    kill(tool.Pid(), GetParam());
    // With SIGINT, number 2, this is 130; with SIGTERM, number 15, it is 143.
    EXPECT_EQ(tool.Finish(), 128 + GetParam());
    EXPECT_EQ(tool.Output(), "147\n4#\n");
    // The interrupted stream counts as decoded, so only the file after it is reported.
    EXPECT_NE(tool.Errors().find(": 1 of 3 inputs not decoded"), std::string::npos) << tool.Errors();
}

INSTANTIATE_TEST_SUITE_P(Signals, DecodeStopWithFilesPending, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return std::string(info.param == SIGINT ? "Int" : "Term"); });

} // namespace
} // namespace sorvel
