// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace sorvel {

namespace {

// Builds the replacement under a temporary name in the target's directory and moves it into place
// only after it has been synced. Open picks the target and creates the temporary file, Write
// collects bytes that FlushBuffer passes on, and Commit flushes, syncs, closes and renames in that
// order. m_fd and m_strTemp record what is still to be cleaned up. Errors in Open and Commit go
// through Fail, which keeps the errno and lets Discard remove the leftovers.
constexpr int kTempAttempts = 100; // names tried before giving up

// Shared by all AtomicFile objects of the process; FlushBuffer reads it on each call.
std::atomic<int> s_nWriteFailure{0};

// Moves the new file to its name only while nobody has that name.
int RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // Only these two codes mean that the call or its flag is not supported. Others, such as
    // EEXIST, are the real answer and must not reach the fallback.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without it: a second link fails the same way when the name is taken.
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    ::unlink(from.c_str());
    return 0;
}

// A symbolic link is followed, so that the link keeps pointing at the replaced file.
std::string ResolveTarget(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return path; // a dangling link is replaced by the file itself
    return resolved;
}

std::string DirectoryOf(const std::string& path)
{
    // "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".", so the result can always be
    // followed by a slash and a name.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncDirectory(const std::string& dir)
{
    // Makes the rename itself durable; some file systems refuse, and the file is in place anyway.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

AtomicFile::~AtomicFile()
{
    Discard();
}

AtomicFile::Step AtomicFile::Open(const std::string& path, Directories directories)
{
    if (path.empty() || path.back() == '/')
        return Step::kRefused;
    // Resolved before anything else, because the temporary file must lie in the directory of the
    // real target: a rename cannot cross file systems.
    m_strTarget = ResolveTarget(path);
    if (directories == Directories::kCreate) {
        std::error_code ec; // a failure shows when the new file cannot be created
        std::filesystem::create_directories(DirectoryOf(m_strTarget), ec);
    }

    mode_t mode = 0666; // narrowed by the umask when the file is new
    bool keepMode = false;
    struct stat st {};
    if (::stat(m_strTarget.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return Fail(Step::kOpen, EISDIR);
        if (!S_ISREG(st.st_mode))
            return Step::kRefused;
        mode = st.st_mode & 07777;
        keepMode = true;
    } else if (errno != ENOENT) {
        return Fail(Step::kOpen, errno);
    }

    // The process id keeps processes apart and the shared counter keeps the files of one process
    // apart. A name left over from an earlier run with the same id is caught by O_EXCL, and the
    // loop moves on to the next number.
    static std::atomic<unsigned> s_nSerial{0};
    const std::string stem = DirectoryOf(m_strTarget) + "/.sorvel-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        std::string temp = stem + std::to_string(s_nSerial++) + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) {
            m_fd = fd;
            m_strTemp = std::move(temp);
            if (keepMode)
                ::fchmod(fd, mode); // the old file's permissions, not the umask's
            return Step::kNone;
        }
        if (errno != EEXIST)
            return Fail(Step::kOpen, errno);
    }
    // m_nError stays 0 here, which is how a caller tells a refusal from a system error.
    return Step::kRefused;
}

bool AtomicFile::Write(const void* data, std::size_t n)
{
    // The first error sticks, so Commit still sees a failed Write whose result the caller ignored.
    if (m_fd < 0 || m_nError != 0) {
        if (m_nError == 0)
            m_nError = EBADF;
        return false;
    }
    const auto* in = static_cast<const unsigned char*>(data);
    while (n > 0) {
        // A full buffer is written only when more bytes follow. Of 1300 bytes, 1024 go out here
        // and 276 wait for Commit, so a full disk may first show there.
        if (m_nBuffered == kBufferBytes && !FlushBuffer())
            return false;
        const std::size_t take = std::min(n, kBufferBytes - m_nBuffered);
        std::memcpy(m_buffer + m_nBuffered, in, take);
        m_nBuffered += take;
        in += take;
        n -= take;
    }
    return true;
}

void AtomicFile::SetWriteFailure(int err)
{
    s_nWriteFailure = err;
}

bool AtomicFile::FlushBuffer()
{
    // With nothing buffered there is no write to fail, so an empty flush still succeeds.
    if (const int injected = s_nWriteFailure; injected != 0 && m_nBuffered > 0) {
        m_nError = injected;
        return false;
    }
    std::size_t done = 0;
    // write may take only part of the bytes; the loop goes on from where it stopped.
    while (done < m_nBuffered) {
        const ssize_t put = ::write(m_fd, m_buffer + done, m_nBuffered - done);
        if (put < 0 && errno == EINTR)
            continue;
        // A result of 0 sets no errno and could repeat forever, so it counts as EIO.
        if (put <= 0) {
            m_nError = put < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    m_nBuffered = 0;
    return true;
}

AtomicFile::Step AtomicFile::Commit(Existing existing)
{
    if (m_fd < 0)
        return Step::kRefused;
    if (m_nError != 0 || !FlushBuffer())
        return Fail(Step::kWrite, m_nError);
    // Must come before the rename: otherwise a crash could leave the new name on a file whose
    // contents never reached the disk.
    if (::fsync(m_fd) != 0)
        return Fail(Step::kWrite, errno);
    // Forgotten before closing, so that Fail does not close the same number again after an error;
    // it might already belong to another file.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return Fail(Step::kWrite, errno);
    if (existing == Existing::kKeep) {
        if (const int err = RenameNoReplace(m_strTemp, m_strTarget); err != 0)
            return Fail(Step::kWrite, err);
    } else if (::rename(m_strTemp.c_str(), m_strTarget.c_str()) != 0) {
        return Fail(Step::kWrite, errno);
    }
    // The temporary name is gone now; an empty string tells Discard that there is nothing to
    // remove.
    m_strTemp.clear();
    SyncDirectory(DirectoryOf(m_strTarget));
    return Step::kNone;
}

AtomicFile::Step AtomicFile::Fail(Step step, int err)
{
    // err was passed by value, so the close and unlink in Discard cannot overwrite the reported
    // cause.
    m_nError = err;
    Discard();
    return step;
}

void AtomicFile::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_strTemp.empty()) {
        ::unlink(m_strTemp.c_str());
        m_strTemp.clear();
    }
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, int* error)
{
    AtomicFile file;
    // The chain stops at the first failing step; the destructor then removes the new file if it is
    // still there.
    const bool written = file.Open(path.string(), AtomicFile::Directories::kCreate) == AtomicFile::Step::kNone &&
                         file.Write(bytes.data(), bytes.size()) && file.Commit() == AtomicFile::Step::kNone;
    if (error)
        *error = written ? 0 : (file.Error() != 0 ? file.Error() : EINVAL);
    return written;
}

} // namespace sorvel
