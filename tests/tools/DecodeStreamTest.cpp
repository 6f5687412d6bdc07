// SPDX-License-Identifier: GPL-3.0-or-later
// decode - : standard input as a stream. Codes come out while the stream still runs, an
// hour of it needs no more memory than its first minutes, and a stop signal prints the
// code in progress.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "shell/ScratchDir.h"
#include "tools/ToolFiles.h"
#include "tools/ToolProcess.h"
#include "tools/ToolRun.h"

namespace sorvel {
namespace {

using test::TestSignal;
using test::ToolProcess;

// The header a writer that cannot seek back leaves: no sizes.
std::string StreamWavHeader()
{
    return "RIFF" + test::Le32(0xFFFFFFFF) + "WAVE" + test::Fmt{}.Bytes() + "data" + test::Le32(0xFFFFFFFF);
}

// Writes the samples in pieces of 10 ms, each after 5 ms: slower than a pipe can go.
void WriteSlowly(int fd, const std::vector<int16_t>& samples)
{
    constexpr std::size_t kPiece = 110;
    for (std::size_t at = 0; at < samples.size(); at += kPiece) {
        const std::size_t n = std::min(kPiece, samples.size() - at);
        ASSERT_EQ(write(fd, samples.data() + at, n * 2), static_cast<ssize_t>(n * 2));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Standard input, or a named pipe given as FILE (as <(rtl_fm ...) is).
class DecodeStreamPipe : public ::testing::TestWithParam<bool> {};

TEST_P(DecodeStreamPipe, ACodeIsPrintedOnceItsBlankTimeHasPassedWhileTheStreamRunsOn)
{
    const bool named = GetParam();
    ScratchDir dir;
    const std::string fifo = dir / "radio";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ToolProcess tool({"decode", named ? fifo : "-"});
    ASSERT_TRUE(tool.Started());
    // The tool opens the pipe for reading, which lets this open return.
    const int fd = named ? open(fifo.c_str(), O_WRONLY) : tool.Input();
    ASSERT_GE(fd, 0);
    const std::string header = StreamWavHeader();
    ASSERT_EQ(write(fd, header.data(), header.size()), static_cast<ssize_t>(header.size()));
    WriteSlowly(fd, TestSignal().Silence(200).Code("159").Silence(3500).Samples());
    ASSERT_TRUE(tool.WaitForLine(10000)) << "nothing before the end of the stream: " << tool.Output();
    EXPECT_EQ(tool.Output(), "159\n");

    WriteSlowly(fd, TestSignal().Code("26").Silence(300).Samples());
    if (named)
        close(fd);
    tool.CloseInput();
    EXPECT_EQ(tool.Finish(), 0);
    EXPECT_EQ(tool.Output(), "159\n26\n");
}

INSTANTIATE_TEST_SUITE_P(Inputs, DecodeStreamPipe, ::testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "NamedPipe" : "StandardInput");
});

class DecodeStreamStop : public ::testing::TestWithParam<int> {};

TEST_P(DecodeStreamStop, PrintsTheCodeInProgressAndExitsZero)
{
    ToolProcess tool({"decode", "--raw", "11025", "--times", "-"});
    ASSERT_TRUE(tool.Started());
    // Far less silence after the code than the blank time: only the stop can end it.
    ASSERT_TRUE(tool.Write(TestSignal().Silence(1000).Code("4#").Silence(500).Samples()));
    // The stream stays open; the signal comes once the samples are taken in.
    ASSERT_TRUE(tool.WaitUntilInputTaken(10000));
    EXPECT_EQ(tool.Output(), "");
    kill(tool.Pid(), GetParam());
    EXPECT_EQ(tool.Finish(), 0);
    ASSERT_EQ(tool.Output().size(), std::string("1.xxx\t4#\n").size()) << tool.Output();
    EXPECT_EQ(tool.Output().substr(5), "\t4#\n");
    EXPECT_NEAR(std::stod(tool.Output()), 1.0, 0.05); // the start of '4', the code's first digit
}

INSTANTIATE_TEST_SUITE_P(Signals, DecodeStreamStop, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return std::string(info.param == SIGINT ? "Int" : "Term"); });

// Signals whose codes depend on where the blocks fall: the same recording must give the same
// codes, with the same times, through a pipe as from a file.
struct SameAsFileCase {
    const char* name;
    std::vector<std::string> options;
    TestSignal signal;
};

TestSignal NoisyGaps()
{
    // Noise above the lowered trigger after a symbol but below the trigger itself.
    TestSignal s;
    s.Silence(300);
    uint32_t seed = 7;
    for (char key : std::string("1596*#0D"))
        s.Key(key, 70).Noise(45, 4000, seed++);
    return s.Noise(4000, 3000, seed).Code("42", 80, 40).Silence(300);
}

std::vector<SameAsFileCase> SameAsFileCases()
{
    return {
        {"RepeatedKeysWithShortGaps",
         {"--blank", "0"},
         TestSignal().Silence(250).Code("1111", 60, 25).Code("3333", 45, 15)},
        {"CodesAfterLongerPausesThanTheBlankTime", {}, TestSignal().Silence(300).Code("1590", 200, 3500)},
        {"NoiseBetweenTheKeys", {"--blank", "1"}, NoisyGaps()},
        {"QuietStretchesLongerThanABuffer",
         {"--trigger", "4"},
         TestSignal()
             .Noise(20000, 700, 3)
             .Code("86", 90, 60)
             .Noise(45000, 700, 4)
             .Code("#", 90, 60)
             .Noise(500, 700, 5)},
    };
}

TEST(DecodeStream, GivesTheCodesTheSameRecordingGivesAsAFile)
{
    ScratchDir dir;
    for (const SameAsFileCase& c : SameAsFileCases()) {
        const std::string wav = dir / (std::string(c.name) + ".wav");
        test::WriteWav(wav, c.signal);
        std::vector<std::string> args = {"decode", "--times"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::vector<std::string> fileArgs = args;
        fileArgs.push_back(wav);
        const test::ToolRun file = test::RunTool(fileArgs);
        ASSERT_EQ(file.exitCode, 0) << c.name << ": " << file.err;
        EXPECT_NE(file.out, "") << c.name;

        args.push_back("-");
        ToolProcess stream(args);
        ASSERT_TRUE(stream.Started());
        ASSERT_TRUE(stream.Write(test::ReadBytes(wav))) << c.name;
        stream.CloseInput();
        EXPECT_EQ(stream.Finish(), 0) << c.name;
        EXPECT_EQ(stream.Output(), file.out) << c.name;
    }
}

TEST(DecodeStream, AnHourRunsInTheMemoryOfItsFirstMinutes)
{
    // Ten seconds with one code in them, over and over.
    const std::vector<int16_t> unit = TestSignal().Silence(500).Code("1234").Silence(8700).Samples();
    constexpr int kUnits = 360; // an hour
    constexpr int kEarly = 36;  // six minutes: the ring has been filled several times over
    ToolProcess tool({"decode", "--raw", "11025", "-"});
    ASSERT_TRUE(tool.Started());
    long early = 0;
    for (int i = 0; i < kUnits; ++i) {
        ASSERT_TRUE(tool.Write(unit)) << "unit " << i;
        if (i == kEarly)
            early = tool.PeakKb();
    }
    const long late = tool.PeakKb();
    tool.CloseInput();
    EXPECT_EQ(tool.Finish(), 0);
    std::string expected;
    for (int i = 0; i < kUnits; ++i)
        expected += "1234\n";
    EXPECT_EQ(tool.Output(), expected);
    ASSERT_GT(early, 0);
    // 54 minutes more sound (over 70 MB of samples) may not add a megabyte.
    EXPECT_LT(late - early, 1024) << "peak " << early << " kB after 6 min, " << late << " kB after 60";
}

} // namespace
} // namespace sorvel
