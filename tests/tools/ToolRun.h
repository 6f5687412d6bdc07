// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the built sorvel-dtmf as a program and collects what it prints and its exit code.

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sound/WavBytes.h"

namespace sorvel::test {

struct ToolRun {
    int exitCode = -1;
    std::string out; // stdout
    std::string err; // stderr
};

inline std::string ShellQuote(const std::string& arg)
{
    std::string q = "'";
    for (char ch : arg)
        q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

// redirect: shell redirections of the tool's standard input or output ("< in.csv", "> /dev/full").
inline ToolRun RunTool(const std::vector<std::string>& args, const std::string& redirect = "")
{
    const std::string errPath = TempWavPath("-stderr");
    std::string command = ShellQuote(std::string(SORVEL_BUILD_DIR) + "/sorvel-dtmf");
    for (const std::string& a : args)
        command += " " + ShellQuote(a);
    command += " 2>" + ShellQuote(errPath) + " " + redirect;
    ToolRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadBytes(errPath);
    std::remove(errPath.c_str());
    return run;
}

} // namespace sorvel::test
