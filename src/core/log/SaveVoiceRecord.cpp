// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/SaveVoiceRecord.h"

#include <sys/stat.h>
#include <unistd.h>

#include "sound/CWaveIO.h"

namespace sorvel {

namespace {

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
        if (wave.LoadWave(entry.m_file) != kLoadOk ||
            wave.SaveWaveAtomically(destination, AtomicFile::Existing::kReplace) != 0)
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
