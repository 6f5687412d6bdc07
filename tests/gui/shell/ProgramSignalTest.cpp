// SPDX-License-Identifier: GPL-3.0-or-later
// The real program ended by a signal, as a desktop shutting down or a terminal would: it
// closes as its menu's exit does and leaves its settings and code book saved.
#include <gtest/gtest.h>

#include <sys/syscall.h>

#include <QProcess>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "shell/ScratchDir.h"

namespace sorvel::test {
namespace {

constexpr int kWaitMs = 15000;
const std::string kOneEntryBook("\x01\x00\x04\x00Home\x03\x00\x31\x32\x33", 13);

struct SignalCase {
    const char* name;
    int number;
    bool firstRun; // no code book yet: its "not found" box is open when the signal comes
};

// The process's main thread sleeps waiting for events: it has reached an event loop (its
// window's, or the first-run box's).
bool WaitsForEvents(qint64 pid)
{
    std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    if (!(syscall >> number))
        return false;
#ifdef SYS_poll
    if (number == SYS_poll)
        return true;
#endif
    return number == SYS_ppoll;
}

void PrintTo(const SignalCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProgramSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(ProgramSignal, EndsTheProgramWithEverythingSaved)
{
    ScratchDir scratch;
    const std::filesystem::path start = scratch.Path() / "start";
    const std::filesystem::path profile = scratch.Path() / "config" / "sorvel" / "SORVEL.INI";
    std::filesystem::create_directories(start);
    std::filesystem::create_directories(scratch.Path() / "run");
    if (!GetParam().firstRun)
        ScratchDir::Write(start / "dtmflst.dt", kOneEntryBook);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", QString::fromStdString(scratch.Path().string()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((scratch.Path() / "config").string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString((scratch.Path() / "run").string()));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(QString::fromStdString(start.string()));
    program.start(QStringLiteral(SORVEL_BUILD_DIR "/sorvel"), {});
    ASSERT_TRUE(program.waitForStarted(kWaitMs));
    // A first run writes its profile after the handlers are in place; then it runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(profile); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return WaitsForEvents(program.processId()); }, kWaitMs));
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    std::filesystem::remove(profile); // so that only the shutdown save can bring it back

    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), GetParam().number), 0);
    if (!program.waitForFinished(kWaitMs)) {
        program.kill();
        program.waitForFinished(kWaitMs);
        FAIL() << "the program did not end";
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const std::string saved = ScratchDir::Read(profile);
    EXPECT_NE(saved.find("Version=100\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("WindowSize2y=475\n"), std::string::npos) << saved;
    EXPECT_EQ(ScratchDir::Read(start / "dtmflst.dt"),
              GetParam().firstRun ? std::string("\x00\x00", 2) : kOneEntryBook);
    EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"config", "run", "start"}));
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(start))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"dtmflst.dt"}); // no voice record, no temporary file
}

INSTANTIATE_TEST_SUITE_P(Program, ProgramSignal,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM, false},
                                           SignalCase{"SIGINT", SIGINT, false},
                                           SignalCase{"SIGHUP", SIGHUP, false},
                                           SignalCase{"SIGTERMWithTheFirstRunBoxOpen", SIGTERM, true}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace sorvel::test
