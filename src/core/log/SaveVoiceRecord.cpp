#include "log/SaveVoiceRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "sound/CWaveIO.h"

namespace sorvel {

namespace {

constexpr int kTempAttempts = 100; // names tried beside the destination before giving up

// A symbolic link is followed, so that the link stays and its target gets the record.
std::string ResolveTarget(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string DirectoryForTemp(const std::string& path)
{
    const std::string dir = ChosenDirectory(path);
    return dir.empty() ? "." : dir;
}

// Creates an empty file beside target that nobody else uses; its name, or empty.
std::string CreateTempBeside(const std::string& target, mode_t mode, bool keepMode)
{
    const std::string stem = DirectoryForTemp(target) + "/.sorvel-" + std::to_string(::getpid()) + "-";
    static unsigned s_nSerial = 0;
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        std::string temp = stem + std::to_string(s_nSerial++) + ".wav.tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) {
            if (keepMode)
                ::fchmod(fd, mode); // the replaced file's permissions, not the umask's
            ::close(fd);
            return temp;
        }
        if (errno != EEXIST)
            return std::string();
    }
    return std::string();
}

bool SyncFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

// Writes the wave to a new file beside path and renames it over path.
bool SaveWaveReplacing(CWaveIO& wave, const std::string& path)
{
    if (path.empty() || path.back() == '/')
        return false;
    const std::string target = ResolveTarget(path);
    mode_t mode = 0666; // narrowed by the umask for a new file
    bool keepMode = false;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return false; // never replace a directory, a device or a pipe by a wave file
        mode = st.st_mode & 07777;
        keepMode = true;
    } else if (errno != ENOENT) {
        return false;
    }
    const std::string temp = CreateTempBeside(target, mode, keepMode);
    if (temp.empty())
        return false;
    if (!wave.SaveWave(temp) || !SyncFile(temp) || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace

bool SaveVoiceRecordAs(CRecHist& entry, const std::string& destination)
{
    {
        CWaveIO wave;
        if (wave.LoadWave(entry.m_file) != kLoadOk || !SaveWaveReplacing(wave, destination))
            return false;
    }
    // Compared after the rename: when the destination was the record itself, the old name
    // now holds the copy just saved and must stay.
    const std::string old = entry.m_file;
    entry.m_file = destination;
    entry.m_saved = 1;
    if (!SameFile(old, destination))
        ::unlink(old.c_str());
    return true;
}

std::string ChosenDirectory(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace sorvel
