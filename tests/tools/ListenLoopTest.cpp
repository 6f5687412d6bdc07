// SPDX-License-Identifier: GPL-3.0-or-later
// listen on the real Qt input over the private PulseAudio loop: a code another process
// plays into the loop is printed with its code-book name once its blank time has passed, or
// when the stop signal ends the reception, with the profile read and left as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>

#include "pulse/PulseLoop.h"
#include "shell/ScratchDir.h"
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
        const std::string wav = m_dir / "code.wav";
        test::WriteWav(wav, test::TestSignal().Silence(300).Code(code, 100, 100, amplitude).Silence(300));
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

} // namespace
} // namespace sorvel
