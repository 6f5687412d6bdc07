// SPDX-License-Identifier: GPL-3.0-or-later
#include "codebook/DamagedBook.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace sorvel {

namespace {

// Keeps the bytes of a book file under a second name beside it and adds the outcome to the load's
// message. KeepDamagedBook tries a real copy first and falls back to a hard link when that yields
// no name. Both take the first free candidate name and never replace an existing file.
constexpr int kNamesTried = 100;

std::string CandidateName(const std::string& path, int n)
{
    // For n = 1 the name ends in ".damaged", for n = 2 in ".damaged.2".
    return path + ".damaged" + (n == 1 ? std::string() : "." + std::to_string(n));
}

bool WriteAll(int fd, const char* data, std::size_t n)
{
    while (n > 0) {
        const ssize_t put = ::write(fd, data, n);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        // A write may take fewer bytes than asked, so the loop goes on with the rest.
        data += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

bool CopyBytes(int from, int to)
{
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        // The copy counts as done only if the sync succeeds too.
        if (got == 0)
            return ::fsync(to) == 0;
        if (!WriteAll(to, buffer, static_cast<std::size_t>(got)))
            return false;
    }
}

// The copy under the first free name; its name, or empty (errno EEXIST is never left over).
std::string CopyToFreeName(const std::string& path, mode_t mode)
{
    // O_NONBLOCK keeps the open from waiting should the path have become a FIFO since the stat.
    const int from = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (from < 0)
        return std::string();
    std::string kept;
    for (int n = 1; n <= kNamesTried && kept.empty(); ++n) {
        const std::string name = CandidateName(path, n);
        // O_EXCL makes testing for a free name and creating the file one step.
        const int to = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (to < 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        const bool copied = CopyBytes(from, to);
        // The close stands first in the condition so that it also runs after a failed copy.
        if (::close(to) == 0 && copied)
            kept = name;
        else
            ::unlink(name.c_str()); // a part copy is no copy
        // No further name is tried after a failed copy: the read offset of the source has already
        // moved.
        break;
    }
    ::close(from);
    return kept;
}

// A second name for the file itself (of a symbolic link's target, since the save replaces
// that); it costs no space and needs no read access.
std::string LinkToFreeName(const std::string& path)
{
    char resolved[PATH_MAX];
    // On Linux link() does not follow a symbolic link, so the target is resolved first; the new
    // name is still built from the path given.
    const std::string target = ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
    for (int n = 1; n <= kNamesTried; ++n) {
        const std::string name = CandidateName(path, n);
        if (::link(target.c_str(), name.c_str()) == 0)
            return name;
        if (errno != EEXIST)
            break;
    }
    return std::string();
}

std::string Absolute(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // If no absolute form can be made, the name is reported as it was built.
    return ec ? path : absolute.lexically_normal().string();
}

} // namespace

KeptCopy KeepDamagedBook(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
        return {};
    std::string kept = CopyToFreeName(path, st.st_mode & 0777);
    if (kept.empty())
        kept = LinkToFreeName(path);
    if (kept.empty())
        return {KeptCopy::Outcome::kFailed, {}};
    return {KeptCopy::Outcome::kKept, Absolute(kept)};
}

void AddKeptCopy(BookResult& result, const KeptCopy& kept)
{
    switch (kept.m_outcome) {
    case KeptCopy::Outcome::kNothingToKeep: return;
    case KeptCopy::Outcome::kKept:
        result.m_strKeptPath = kept.m_strPath;
        result.m_strMessage += "\n\n元のﾌｧｲﾙは読み込めなかった部分も含めて次の名前で残しました。\n" +
                               kept.m_strPath + "\n番号帳は読み込めた項目だけで続けます。";
        return;
    case KeptCopy::Outcome::kFailed:
        result.m_strMessage += "\n\n元のﾌｧｲﾙの控えを作れませんでした。番号帳は読み込めた項目だけで続けます。";
        return;
    }
}

} // namespace sorvel
