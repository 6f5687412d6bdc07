#include "SndfileOpen.h"

#include <mutex>

namespace sorvel::tools {

SNDFILE* OpenWithSndfile(const std::string& path, SF_INFO& info, std::string& reason)
{
    // A failed open leaves its reason in libsndfile's one process-wide error: other workers
    // must not open (and fail) in between.
    static std::mutex openLock;
    std::lock_guard<std::mutex> hold(openLock);
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        reason = std::string("not a sound file that can be read (") + sf_strerror(nullptr) + ")";
    return file;
}

} // namespace sorvel::tools
