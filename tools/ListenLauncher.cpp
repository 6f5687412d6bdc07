// SPDX-License-Identifier: GPL-3.0-or-later
// listen in sorvel-dtmf: runs the helper program that holds the receiver, found beside this
// program (the build tree) or where the installation puts it.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Commands.h"

namespace sorvel::tools {

namespace {

constexpr char kHelperName[] = "sorvel-dtmf-listen";

// Where the helper may lie, first match wins.
std::vector<std::filesystem::path> HelperPlaces()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    const std::filesystem::path dir = self.parent_path();
    return {dir / kHelperName, (dir / SORVEL_LISTEN_FROM_BIN).lexically_normal()};
}

} // namespace

int RunListen(int argc, char** argv)
{
    for (const std::filesystem::path& helper : HelperPlaces()) {
        if (access(helper.c_str(), X_OK) != 0)
            continue;
        std::vector<char*> args(argv, argv + argc);
        args.push_back(nullptr);
        execv(helper.c_str(), args.data());
        std::fprintf(stderr, "sorvel-dtmf listen: cannot run %s: %s\n", helper.c_str(), std::strerror(errno));
        return kExitFailure;
    }
    std::fprintf(stderr, "sorvel-dtmf listen: the receiver %s is not installed beside sorvel-dtmf\n",
                 kHelperName);
    return kExitFailure;
}

} // namespace sorvel::tools
