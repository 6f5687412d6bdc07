// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The subcommands of sorvel-dtmf; each parses its own arguments.

#include <optional>
#include <string>
#include <string_view>

namespace sorvel::tools {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// argv[0] is the command's own name.
int RunEncode(int argc, char** argv);
int RunInfo(int argc, char** argv);
int RunDecode(int argc, char** argv);
int RunBook(int argc, char** argv);
#ifdef SORVEL_TOOL_LISTEN
int RunListen(int argc, char** argv); // runs the helper program that receives
#endif

struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
};

inline constexpr Command kCommands[] = {
    {"encode", RunEncode}, {"info", RunInfo}, {"decode", RunDecode}, {"book", RunBook},
#ifdef SORVEL_TOOL_LISTEN
    {"listen", RunListen},
#endif
};

// A whole decimal integer within [lo, hi], nothing else.
std::optional<long> ParseBoundedInt(std::string_view text, long lo, long hi);
// A decimal number within [lo, hi], nothing else.
std::optional<double> ParseBoundedNumber(const std::string& text, double lo, double hi);

} // namespace sorvel::tools
