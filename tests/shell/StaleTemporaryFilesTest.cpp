// SPDX-License-Identifier: GPL-3.0-or-later
// The new files of saves killed half-way are removed at the next start; only ours, and only
// those whose process is gone.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/ScratchDir.h"
#include "shell/StaleTemporaryFiles.h"

namespace sorvel {
namespace {

// The id of a process that has ended.
pid_t GonePid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(StaleTemporaryFiles, OnlyOursOfProcessesThatAreGoneAreRemoved)
{
    ScratchDir dir;
    const std::string gone = std::to_string(GonePid());
    const std::string alive = std::to_string(::getpid());
    for (const std::string& name : std::vector<std::string>{".sorvel-" + gone + "-0.tmp", ".sorvel-" + gone + "-17.wav.tmp", ".sorvel-" + alive + "-0.tmp",
          ".sorvel-1-0.tmp", ".sorvel-" + gone + "-0.tmp.keep", ".sorvel-" + gone + ".tmp",
          ".sorvel-x-0.tmp", "sorvel-" + gone + "-0.tmp", "dtmflst.dt"})
        ScratchDir::Write(dir / name, "x");
    // A link or a directory of that name is nothing we wrote.
    std::filesystem::create_symlink(dir / "dtmflst.dt", dir / (".sorvel-" + gone + "-1.tmp"));
    std::filesystem::create_directory(dir / (".sorvel-" + gone + "-2.tmp"));

    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.Path()), 2);
    std::vector<std::string> expected{".sorvel-" + gone + "-0.tmp.keep", ".sorvel-" + gone + "-1.tmp",
                                              ".sorvel-" + gone + "-2.tmp", ".sorvel-" + gone + ".tmp",
                                              ".sorvel-1-0.tmp", ".sorvel-" + alive + "-0.tmp",
                                              ".sorvel-x-0.tmp", "dtmflst.dt", "sorvel-" + gone + "-0.tmp"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Names(), expected);
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.Path() / "missing"), 0);
}

} // namespace
} // namespace sorvel
