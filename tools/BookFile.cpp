// SPDX-License-Identifier: GPL-3.0-or-later
#include "BookFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "codebook/FileReader.h"

namespace sorvel::tools {

namespace {

// Counts the bytes the book's reader took, to say where a damaged file stops making sense.
class CountingReader : public ByteReader {
  public:
    explicit CountingReader(ByteReader& in) : m_in(in) {}
    std::size_t Read(void* data, std::size_t n) override
    {
        // The count grows by what came back rather than by n, so a short read at the end of the
        // file adds only the bytes really delivered.
        const std::size_t got = m_in.Read(data, n);
        m_count += got;
        return got;
    }
    int Error() const override { return m_in.Error(); }
    std::size_t Count() const { return m_count; }

  private:
    ByteReader& m_in;
    std::size_t m_count = 0;
};

// The core says only which situation stopped the open; the file system says why.
std::string OpenFailure(const std::string& path)
{
    // O_NONBLOCK keeps the open of a named pipe without a writer from hanging, and O_NOCTTY keeps
    // a terminal from becoming the controlling one. A directory opens read-only without an error,
    // hence the type tests below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::strerror(errno);
    struct stat st {};
    const bool stated = ::fstat(fd, &st) == 0;
    // Saved before close, which may overwrite errno; the value means something only when fstat
    // failed.
    const int err = errno;
    ::close(fd);
    if (!stated)
        return std::strerror(err);
    if (S_ISDIR(st.st_mode))
        return std::strerror(EISDIR);
    if (!S_ISREG(st.st_mode))
        return "not a regular file";
    return "cannot be opened";
}

std::string SaveFailure(BookError error)
{
    switch (error) {
    case BookError::kNotFound: return "no such directory";
    case BookError::kWriteDenied: return "permission denied";
    case BookError::kDiskFull: return "no space left on the disk";
    case BookError::kBadFileName: return "not a file name that can be written";
    case BookError::kSaveFailed: return "more entries, or longer ones, than the file format holds";
    default: return "write error";
    }
}

} // namespace

bool LoadBookFile(const std::string& path, CDtmfD& book, bool missingIsEmpty, std::string& reason)
{
    FileReader file;
    const BookError opened = file.Open(path);
    if (opened != BookError::kNone) {
        // lstat looks at the name itself without following it, so a dangling symbolic link counts
        // as existing and is reported instead of passing for an empty book. When the name is
        // really absent, book is left untouched.
        struct stat st {};
        if (missingIsEmpty && opened == BookError::kNotFound && ::lstat(path.c_str(), &st) != 0 &&
            errno == ENOENT)
            return true;
        reason = OpenFailure(path);
        return false;
    }
    CountingReader counted(file);
    const BookError read = book.ReadBook(counted);
    if (read == BookError::kNone)
        return true;
    // The file's own error is asked first: a read that failed midway can also look like a cut-off
    // file and would otherwise be reported as damage.
    if (file.Error() != 0)
        reason = std::string("read error: ") + std::strerror(file.Error());
    else if (read == BookError::kBookFull)
        reason = "more entries than a code book can hold";
    else
        reason = "damaged code-book file: it stops making sense at byte " + std::to_string(counted.Count());
    return false;
}

bool SaveBookFile(const std::string& path, CDtmfD& book, std::string& reason)
{
    const BookResult saved = book.OnSaveDocument(path);
    if (saved.Ok())
        return true;
    reason = SaveFailure(saved.m_error);
    return false;
}

} // namespace sorvel::tools
