// SPDX-License-Identifier: GPL-3.0-or-later
// listen on the real Qt input over the private PulseAudio loop: a code another process
// plays into the loop is printed with its code-book name once its blank time has passed, or
// when the stop signal ends the reception, with the profile read and left as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "pulse/PulseLoop.h"
#include "shell/ScratchDir.h"
#include "tools/JsonObject.h"
#include "tools/ToolFiles.h"
#include "tools/ToolProcess.h"
#include "tools/ToolRun.h"

namespace sorvel {
namespace {

using test::ToolProcess;

// After the code's sound has ended, the tool has heard its end well within this; the code's
// blank time is far longer.
constexpr int kHeardMs = 700;
// The tool held (SIGSTOP) as on a loaded machine, long enough for its watch tick to fall due.
constexpr auto kHeld = std::chrono::milliseconds(300);

// Seconds since 1970, as the tool's JSON gives its times.
double Now()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Each line of the output read back as a JSON object.
std::vector<std::map<std::string, std::string>> JsonLines(const std::string& text)
{
    std::vector<std::map<std::string, std::string>> objects;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        const auto object = test::JsonObject::Parse(text.substr(at, end - at));
        EXPECT_TRUE(object) << text.substr(at, end - at);
        if (object)
            objects.push_back(*object);
    }
    return objects;
}

class ListenLoopTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The tool's profile lives here, not in the user's configuration.
        setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
        std::filesystem::create_directories(m_dir.Path() / "sorvel");
    }

    // The sound of the code, played into the loop by another process.
    void Play(const std::string& code, double amplitude = 10000)
    {
        Play(test::TestSignal().Silence(300).Code(code, 100, 100, amplitude).Silence(300));
    }
    void Play(const test::TestSignal& signal)
    {
        const std::string wav = m_dir / "code.wav";
        test::WriteWav(wav, signal);
        test::LoopPlayer player;
        ASSERT_TRUE(player.Play(QString::fromStdString(wav)));
    }

    ScratchDir m_dir;
};

TEST_F(ListenLoopTest, ListsTheLoopsInput)
{
    const test::ToolRun run = test::RunTool({"listen", "--list-devices"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("*loopin\tLoopIn\n"), std::string::npos) << run.out;
}

TEST_F(ListenLoopTest, TheStopSignalPrintsTheCodeInProgressWithItsName)
{
    // Two-character codes are logged only because the profile says so.
    const std::string profile = m_dir / "sorvel/SORVEL.INI";
    const std::string profileText = "[SOR_VEL]\nHist_Great3Chr=0\n";
    test::WriteBytes(profile, profileText);
    const std::string book = m_dir / "book.dt";
    test::WriteBytes(book, test::BookBytes({{"Gate \x8E\xF3\x90\x4D", "15"}})); // "Gate 受信" in CP932

    ToolProcess tool({"listen", "--book", book, "--device", "LoopIn"});
    ASSERT_TRUE(tool.Started());
    ASSERT_TRUE(test::WaitUntilClientRecords()) << tool.Errors();
    Play("15");
    // Far less than the blank time after it: the code is still in progress.
    EXPECT_FALSE(tool.WaitForLine(kHeardMs)) << tool.Output();
    EXPECT_EQ(tool.Output(), "");
    kill(tool.Pid(), SIGINT);
    EXPECT_EQ(tool.Finish(), 0) << tool.Errors();
    EXPECT_EQ(tool.Output(), "15\tGate 受信\n") << tool.Errors();
    EXPECT_EQ(test::ReadBytes(profile), profileText);
    // Nothing beside the profile either (a write would go through a temporary file there).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path() / "sorvel"), {}), 1);
}

TEST_F(ListenLoopTest, AStopSignalDueWithTheWatchTickStillExitsZero)
{
    // A held process (as on a loaded machine) has a tick overdue and the signal waiting at once
    // when it runs again: the stop must not be taken for the receiver failing.
    ToolProcess tool({"listen", "--device", "LoopIn"});
    ASSERT_TRUE(tool.Started());
    ASSERT_TRUE(test::WaitUntilClientRecords()) << tool.Errors();
    kill(tool.Pid(), SIGSTOP);
    std::this_thread::sleep_for(kHeld);
    kill(tool.Pid(), SIGINT);
    kill(tool.Pid(), SIGCONT);
    EXPECT_EQ(tool.Finish(), 0) << tool.Errors();
    EXPECT_EQ(tool.Output(), "");
}

TEST_F(ListenLoopTest, ACodeIsPrintedOnceItsBlankTimeHasPassed)
{
    ToolProcess tool({"listen", "--json", "--blank", "1"});
    ASSERT_TRUE(tool.Started());
    ASSERT_TRUE(test::WaitUntilClientRecords()) << tool.Errors();
    const auto before = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    Play("*0#");
    ASSERT_TRUE(tool.WaitForLine(5000)) << "not printed while the reception runs: " << tool.Errors();
    kill(tool.Pid(), SIGTERM);
    EXPECT_EQ(tool.Finish(), 0) << tool.Errors();
    // Once: the stop does not print it again.
    const std::string& out = tool.Output();
    EXPECT_EQ(out.rfind("{\"device\": \"LoopIn\", \"time\": ", 0), 0u) << out;
    EXPECT_EQ(out.substr(out.find(", \"code\"")), ", \"code\": \"*0#\", \"name\": \"\"}\n") << out;
    const double time = std::stod(out.substr(out.find("\"time\": ") + 8));
    EXPECT_GE(time, double(before));
    EXPECT_LE(time, double(before) + 10);
}

TEST_F(ListenLoopTest, TheStandardDetectorPrintsAQuietCodeOnceItsBlankTimeHasPassed)
{
    ToolProcess tool({"listen", "--detector", "standard", "--blank", "1", "--device", "LoopIn"});
    ASSERT_TRUE(tool.Started());
    ASSERT_TRUE(test::WaitUntilClientRecords()) << tool.Errors();
    // About -40 dBFS per tone: below every trigger level of the program's receiver but "none".
    Play("2580", 330);
    ASSERT_TRUE(tool.WaitForLine(10000)) << tool.Errors();
    EXPECT_EQ(tool.Output(), "2580\n");
    kill(tool.Pid(), SIGTERM);
    EXPECT_EQ(tool.Finish(), 0) << tool.Errors();
    EXPECT_EQ(tool.Output(), "2580\n");
}

TEST_F(ListenLoopTest, TheStandardDetectorTakesAProfilesBlankTimeOfZeroAsItsLowestLimit)
{
    // At 0 s each digit would be a code of its own; the lowest limit is 1 s.
    std::FILE* profile = std::fopen((m_dir.Path() / "sorvel" / "SORVEL.INI").c_str(), "w");
    ASSERT_NE(profile, nullptr);
    std::fputs("[SOR_VEL]\nVersion=100\nAnalize_SpaceTime=0\n", profile);
    std::fclose(profile);
    ToolProcess tool({"listen", "--detector", "standard", "--device", "LoopIn"});
    ASSERT_TRUE(tool.Started());
    ASSERT_TRUE(test::WaitUntilClientRecords()) << tool.Errors();
    Play("369");
    ASSERT_TRUE(tool.WaitForLine(10000)) << tool.Errors();
    kill(tool.Pid(), SIGTERM);
    EXPECT_EQ(tool.Finish(), 0) << tool.Errors();
    EXPECT_EQ(tool.Output(), "369\n");
}

TEST_F(ListenLoopTest, TheStandardDetectorGivesEachCodesStartAndEndInCalendarTime)
{
    // Half a second of blank time: the pause of 0.9 s between the two codes ends the first.
    ToolProcess tool({"listen", "--detector", "standard", "--json", "--blank", "0.5", "--device", "LoopIn"});
    ASSERT_TRUE(tool.Started());
    ASSERT_TRUE(test::WaitUntilClientRecords()) << tool.Errors();
    const double before = Now();
    Play(test::TestSignal().Silence(300).Code("147", 100, 100).Silence(800).Code("*0#", 100, 100).Silence(300));
    const double after = Now();
    ASSERT_TRUE(tool.WaitForLines(2, 10000)) << tool.Output() << tool.Errors();
    kill(tool.Pid(), SIGTERM);
    EXPECT_EQ(tool.Finish(), 0) << tool.Errors();
    const auto codes = JsonLines(tool.Output());
    ASSERT_EQ(codes.size(), 2u) << tool.Output();
    EXPECT_EQ(codes[0].at("code"), "147");
    EXPECT_EQ(codes[1].at("code"), "*0#");
    for (const auto& code : codes) {
        const double start = std::stod(code.at("start"));
        const double end = std::stod(code.at("end"));
        // Three keys of 100 ms and the gaps between them, while the sound was played (late by
        // no more than the input's latency).
        EXPECT_NEAR(end - start, 0.5, 0.05) << tool.Output();
        EXPECT_GE(start, before + 0.3) << tool.Output();
        EXPECT_LE(end, after + 1) << tool.Output();
        // The onset of the last key, in whole seconds as before.
        const double time = std::stod(code.at("time"));
        EXPECT_GE(time, std::floor(start)) << tool.Output();
        EXPECT_LE(time, end) << tool.Output();
    }
    EXPECT_NEAR(std::stod(codes[1].at("start")) - std::stod(codes[0].at("end")), 0.9, 0.07) << tool.Output();
}

TEST_F(ListenLoopTest, DigitsArePrintedTheMomentTheyEnd)
{
    // A blank time of a minute: the code could not end before the test does.
    ToolProcess tool({"listen", "--detector", "standard", "--digits", "--json", "--blank", "60", "--device", "LoopIn"});
    ASSERT_TRUE(tool.Started());
    ASSERT_TRUE(test::WaitUntilClientRecords()) << tool.Errors();
    Play("2580");
    ASSERT_TRUE(tool.WaitForLines(4, 10000)) << tool.Output() << tool.Errors();
    kill(tool.Pid(), SIGINT);
    EXPECT_EQ(tool.Finish(), 0) << tool.Errors();
    const auto digits = JsonLines(tool.Output());
    ASSERT_EQ(digits.size(), 4u) << tool.Output();
    double previousEnd = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        EXPECT_EQ(digits[i].size(), 4u) << tool.Output();
        EXPECT_EQ(digits[i].at("device"), "LoopIn");
        EXPECT_EQ(digits[i].at("symbol"), std::string(1, "2580"[i]));
        const double start = std::stod(digits[i].at("start"));
        const double end = std::stod(digits[i].at("end"));
        EXPECT_NEAR(end - start, 0.1, 0.03) << tool.Output();
        // Between digits printed apart, the calendar may have moved by what the input's
        // delivery came to (a poll of 50 ms at most).
        if (i > 0) {
            EXPECT_NEAR(start - previousEnd, 0.1, 0.07) << tool.Output();
        }
        previousEnd = end;
    }
}

} // namespace
} // namespace sorvel
