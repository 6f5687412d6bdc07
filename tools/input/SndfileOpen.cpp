// SPDX-License-Identifier: GPL-3.0-or-later
#include "SndfileOpen.h"

#include <unistd.h>

#include <mutex>

#include "StreamRelay.h"

namespace sorvel::tools {

namespace {

// A failed open leaves its reason in libsndfile's one process-wide error: other workers must
// not open (and fail) in between.
std::mutex& OpenLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

SNDFILE* OpenWithSndfile(const std::string& path, SF_INFO& info, std::string& reason)
{
    std::lock_guard<std::mutex> hold(OpenLock());
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        reason = std::string("not a sound file that can be read (") + sf_strerror(nullptr) + ")";
    return file;
}

SNDFILE* OpenStreamWithSndfile(int fd, std::string head, SF_INFO& info, std::string& reason)
{
    const int relayed = StartStreamRelay(std::move(head), fd);
    if (relayed < 0) {
        reason = "no pipe or thread for the stream";
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(OpenLock());
    SNDFILE* file = sf_open_fd(relayed, SFM_READ, &info, SF_TRUE);
    if (!file) {
        ::close(relayed);
        reason = std::string("not a sound stream that can be read without seeking (") + sf_strerror(nullptr) +
                 "); use --raw RATE for headerless samples";
    }
    return file;
}

} // namespace sorvel::tools
