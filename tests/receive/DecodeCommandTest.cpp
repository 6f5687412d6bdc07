// SPDX-License-Identifier: GPL-3.0-or-later
// sorvel-dtmf decode run as a program on files made by encode and by the test's own generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "receive/ReceiveTestSupport.h"
#include "sound/WavBytes.h"
#include "tools/ToolRun.h"

namespace sorvel {
namespace {

using test::AddDigit;
using test::AddSilence;
using test::Ms;

using test::RunTool;
using test::ToolRun;

// A WAV file of samples, written here (mono 16-bit, or the same in both channels at 44100 Hz
// with every frame repeated four times).
void WriteSignal(const std::string& path, const std::vector<int16_t>& s, bool stereo44100 = false)
{
    std::string data;
    for (int16_t v : s) {
        // Eight copies are two channels times four frames. The decoder takes every fourth frame
        // and averages equal channels, so it gets back exactly the samples in s.
        for (int r = 0; r < (stereo44100 ? 8 : 1); ++r)
            data += test::Le16(static_cast<uint16_t>(v));
    }
    const test::Fmt fmt = stereo44100 ? test::Fmt{.channels = 2, .rate = 44100} : test::Fmt{};
    test::WriteBytes(path, test::Riff(fmt.Bytes() + test::Chunk("data", data)));
}

// Each key takes 0.16 s, 80 ms of tone and 80 ms of pause, and the pause also follows the last
// key. The times expected in the tests below are built on this.
void AddCode(std::vector<int16_t>& s, const std::string& code)
{
    for (char key : code) {
        AddDigit(s, key, 10000, Ms(80));
        AddSilence(s, Ms(80));
    }
}

// Covers all sixteen keys in six runs, three modes each with and without --live. The digits must
// come out as a single code on one line, and nothing may go to the error output.
TEST(DecodeCommand, EncodedDigitsComeBackInEveryMode)
{
    test::TempFile wav;
    ASSERT_EQ(
        RunTool({"encode", "0123456789*#ABCD", "-o", wav.path, "--mark", "100", "--blank", "100"}).exitCode,
        0);
    for (const char* mode : {"1", "2", "3"}) {
        for (bool live : {false, true}) {
            std::vector<std::string> args = {"decode", wav.path, "--mode", mode};
            if (live)
                args.push_back("--live");
            const ToolRun run = RunTool(args);
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out, "0123456789*#ABCD\n") << "mode " << mode << (live ? " live" : "");
            EXPECT_EQ(run.err, "");
        }
    }
}

// The first code starts at 0.5 s and takes 2 * 0.16 s; after 4 s of silence the second starts at
// 4.82 s. With the last key's own pause, 4.08 s lie between the tones of '2' and '3': enough to
// split the codes by default, too little with --blank 5, which joins them to 12345.
TEST(DecodeCommand, CodesApartByTheBlankTimeWithTheirTimes)
{
    std::vector<int16_t> s;
    AddSilence(s, Ms(500));
    AddCode(s, "12"); // '2' starts at 0.66 s
    AddSilence(s, Ms(4000));
    AddCode(s, "345"); // '5' starts at 5.14 s + 0.32 s
    test::TempFile wav;
    WriteSignal(wav.path, s, true);

    const ToolRun plain = RunTool({"decode", wav.path});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out, "12\n345\n");

    const ToolRun timed = RunTool({"decode", wav.path, "--times"});
    std::smatch m;
    // Each line is the time in seconds with three decimals, a tab and the code. This must be an
    // ASSERT, as the groups read below exist only after a match.
    ASSERT_TRUE(std::regex_match(timed.out, m, std::regex("(\\d+\\.\\d{3})\t12\n(\\d+\\.\\d{3})\t345\n")))
        << timed.out;
    // Each code's start: its first digit's.
    EXPECT_NEAR(std::stod(m[1]), 0.5, 0.03);
    EXPECT_NEAR(std::stod(m[2]), 0.5 + 0.32 + 4.0, 0.03);

    // The length limit drops the two-digit code as a whole and leaves the other unchanged.
    EXPECT_EQ(RunTool({"decode", wav.path, "--min-length", "3"}).out, "345\n");
    EXPECT_EQ(RunTool({"decode", wav.path, "--blank", "5"}).out, "12345\n");
}

TEST(DecodeCommand, TriggerLevelOption)
{
    std::vector<int16_t> s;
    AddSilence(s, Ms(300));
    for (char key : std::string("147")) {
        // A level of 4000, against the 10000 used by AddCode, is what puts these digits under the
        // default trigger of the program detector.
        AddDigit(s, key, 4000, Ms(100));
        AddSilence(s, Ms(100));
    }
    test::TempFile wav;
    WriteSignal(wav.path, s);
    // Below the program's default trigger; the standard detector takes any level.
    EXPECT_EQ(RunTool({"decode", wav.path, "--detector", "program"}).out, "");
    EXPECT_EQ(RunTool({"decode", wav.path}).out, "147\n");
    EXPECT_EQ(RunTool({"decode", wav.path, "--trigger", "3"}).out, "147\n");
    EXPECT_EQ(RunTool({"decode", wav.path, "--trigger", "0"}).out, "147\n");
}

// Exit code 1 means that the file could not be used, as opposed to 2 for wrong arguments. The
// message must name both the file and the reader's reason, and standard output stays empty so that
// a script never takes an error for a code.
TEST(DecodeCommand, UnreadableFileIsRefusedWithTheReason)
{
    test::TempFile wav;
    test::WriteBytes(wav.path, test::Riff(test::Fmt{.tag = 3}.Bytes() + test::Chunk("data", "abcd")));
    const ToolRun run = RunTool({"decode", wav.path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(wav.path), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("not PCM (format tag 3)"), std::string::npos) << run.err;

    const ToolRun missing = RunTool({"decode", wav.path + ".none"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot open the file"), std::string::npos) << missing.err;
}

TEST(DecodeCommand, WrongArgumentsSayWhyInOneLine)
{
    // Covers a missing file name, values just outside the range (modes 0 and 4 around 1 to 3), an
    // option without its value, text for a number and an unknown option. No a.wav is created: the
    // arguments must be judged before the file is opened, or the exit code would be 1.
    const std::vector<std::vector<std::string>> wrong = {
        {"decode"},
        {"decode", "a.wav", "--mode", "0"},
        {"decode", "a.wav", "--mode", "4"},
        {"decode", "a.wav", "--trigger", "7"},
        {"decode", "a.wav", "--blank", "-1"},
        {"decode", "a.wav", "--blank"},
        {"decode", "a.wav", "--min-length", "x"},
        {"decode", "a.wav", "--fast"},
    };
    for (const auto& args : wrong) {
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.exitCode, 2) << args.back();
        // Exactly one line break: the reason and the hint to --help share a line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find("(see 'sorvel-dtmf decode --help')"), std::string::npos) << run.err;
    }
    // Help that was asked for is a success and goes to standard output, not to the error output.
    const ToolRun help = RunTool({"decode", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--min-length N"), std::string::npos);
}

} // namespace
} // namespace sorvel
