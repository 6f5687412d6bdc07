#include "shell/AtomicFile.h"

#include <cerrno>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvel {

namespace fs = std::filesystem;

namespace {

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The rename is only durable once the directory entry itself reaches the disk.
void SyncDirectory(const fs::path& dir)
{
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

fs::path ResolveLink(const fs::path& path)
{
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec)))
        return path;
    fs::path target = fs::weakly_canonical(path, ec);
    return ec ? path : target;
}

int CreateTemporary(const fs::path& temp)
{
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        // Left behind by an earlier run that died with the same process id.
        ::unlink(temp.c_str());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    return fd;
}

} // namespace

bool WriteFileAtomically(const fs::path& path, std::string_view bytes)
{
    const fs::path target = ResolveLink(path);
    const fs::path dir = target.parent_path();
    if (!dir.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec); // a failure shows when the temporary cannot be created
    }

    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode))
        return false;

    fs::path temp = target;
    temp += ".tmp" + std::to_string(::getpid());
    const int fd = CreateTemporary(temp);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, bytes);
    if (ok && existed)
        ::fchmod(fd, old.st_mode & 07777); // keeping the mode is a courtesy, not a condition
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), target.c_str()) == 0) {
        SyncDirectory(dir);
        return true;
    }
    ::unlink(temp.c_str());
    return false;
}

} // namespace sorvel
