// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/StaleTemporaryFiles.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>

namespace sorvel {

namespace {

// The leading decimal digits of text as a number, and what follows them; false without digits.
bool TakeNumber(std::string_view& text, long long& number)
{
    std::size_t n = 0;
    number = 0;
    while (n < text.size() && n < 10 && text[n] >= '0' && text[n] <= '9')
        number = number * 10 + (text[n++] - '0');
    text.remove_prefix(n);
    return n > 0;
}

// The writer's process id of one of our temporary names, or 0 for any other name.
pid_t WriterOf(std::string_view name)
{
    constexpr std::string_view kPrefix = ".sorvel-";
    if (name.substr(0, kPrefix.size()) != kPrefix)
        return 0;
    name.remove_prefix(kPrefix.size());
    long long pid = 0, serial = 0;
    if (!TakeNumber(name, pid) || name.empty() || name[0] != '-')
        return 0;
    name.remove_prefix(1);
    if (!TakeNumber(name, serial) || (name != ".tmp" && name != ".wav.tmp") || pid <= 0)
        return 0;
    return static_cast<pid_t>(pid);
}

bool ProcessGone(pid_t pid)
{
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

int RemoveStaleTemporaryFiles(const std::filesystem::path& dir)
{
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        const pid_t pid = WriterOf(path.filename().string());
        struct stat st {};
        if (pid == 0 || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !ProcessGone(pid))
            continue;
        if (::unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace sorvel
