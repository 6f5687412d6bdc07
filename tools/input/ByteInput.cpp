// SPDX-License-Identifier: GPL-3.0-or-later
#include "ByteInput.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace sorvel::tools {

// Both loops here run on ReadSome, which may bring fewer bytes than asked. FdInput's version hands
// out put-back bytes before it touches the descriptor, and turns a read broken off by a signal
// into 0, so ReadFull then returns its short count and Skip returns false.
long ByteInput::ReadFull(void* buffer, std::size_t n)
{
    auto* p = static_cast<char*>(buffer);
    std::size_t got = 0;
    while (got < n) {
        const long r = ReadSome(p + got, n - got);
        // A failure outweighs the bytes already read: their count is not returned.
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<long>(got);
}

bool ByteInput::Skip(unsigned long long n)
{
    char scratch[4096];
    while (n > 0) {
        const auto want = static_cast<std::size_t>(std::min<unsigned long long>(n, sizeof scratch));
        const long r = ReadSome(scratch, want);
        if (r <= 0)
            return false;
        n -= static_cast<unsigned long long>(r);
    }
    return true;
}

long FdInput::ReadSome(void* buffer, std::size_t n)
{
    if (!m_back.empty()) {
        // With 4 bytes put back and n = 4096 this call returns 4, and the next one reads the
        // descriptor.
        const std::size_t take = std::min(n, m_back.size());
        std::copy_n(m_back.data(), take, static_cast<char*>(buffer));
        m_back.erase(0, take);
        return static_cast<long>(take);
    }
    const ssize_t r = ::read(m_fd, buffer, n);
    if (r >= 0)
        return static_cast<long>(r);
    if (errno == EINTR)
        return 0; // SIGINT or SIGTERM: the caller ends the input and flushes
    m_errno = errno;
    return -1;
}

} // namespace sorvel::tools
