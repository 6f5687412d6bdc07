// SPDX-License-Identifier: GPL-3.0-or-later
#include "codebook/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sorvel {

FileReader::~FileReader()
{
    // An open that failed leaves m_fd at -1, so there is nothing to close here.
    if (m_fd >= 0)
        ::close(m_fd);
}

BookError FileReader::Open(const std::string& path)
{
    // Non-blocking, so that opening a FIFO returns at once; the type is checked next.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return BookErrorFromErrno(errno, BookStep::kLoad);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved first, since close may overwrite errno.
        const int err = errno;
        ::close(fd);
        return BookErrorFromErrno(err, BookStep::kLoad);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        // fstat succeeded, so errno says nothing about the type; a directory is reported through
        // EISDIR.
        return S_ISDIR(st.st_mode) ? BookErrorFromErrno(EISDIR, BookStep::kLoad) : BookError::kOpenFailed;
    }
    // Ownership passes to the object only here; the failing paths above close fd themselves.
    m_fd = fd;
    return BookError::kNone;
}

// Overwrites the buffer, so Read calls it only once every buffered byte is taken.
bool FileReader::Fill()
{
    if (m_fd < 0 || m_bEnded)
        return false;
    for (;;) {
        const ssize_t got = ::read(m_fd, m_buffer, kBufferBytes);
        if (got > 0) {
            m_nBegin = 0;
            m_nEnd = static_cast<std::size_t>(got);
            return true;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            m_nError = errno;
        // Set at end of file and on failure alike, so later calls never read again; only m_nError
        // tells the two apart.
        m_bEnded = true;
        return false;
    }
}

// A short count means the end or an error. With full reads and an empty buffer, 600 bytes are
// copied as 512, then 88.
std::size_t FileReader::Read(void* data, std::size_t n)
{
    auto* out = static_cast<unsigned char*>(data);
    std::size_t done = 0;
    while (done < n) {
        if (m_nBegin == m_nEnd && !Fill())
            break;
        const std::size_t take = std::min(n - done, m_nEnd - m_nBegin);
        std::memcpy(out + done, m_buffer + m_nBegin, take);
        m_nBegin += take;
        done += take;
    }
    return done;
}

} // namespace sorvel
