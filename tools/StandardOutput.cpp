// SPDX-License-Identifier: GPL-3.0-or-later
#include "StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sorvel::tools {

namespace {
// Writes to standard output and remembers the first failure, so that a later flush can tell its
// reason.
int g_writeErrno = 0;    // of the first write that failed
bool g_reported = false; // the failure has been told
} // namespace

void WriteStandardOutput(std::string_view bytes)
{
    // Cleared so that a value left by an earlier call is not taken for the reason.
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() && g_writeErrno == 0)
        g_writeErrno = errno;
}

bool FlushStandardOutput(const char* who)
{
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (!flushed && g_writeErrno == 0)
        g_writeErrno = errno;
    // The stream's error flag outlasts the failed write, so a loss is found even when this flush
    // succeeds.
    if (flushed && !std::ferror(stdout))
        return true;
    if (!g_reported)
        std::fprintf(stderr, "%s: cannot write to standard output: %s\n", who,
                     g_writeErrno != 0 ? std::strerror(g_writeErrno) : "write error");
    g_reported = true;
    return false;
}

} // namespace sorvel::tools
