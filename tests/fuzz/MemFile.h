// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An in-memory file with a path, so that readers taking a path run unchanged in a fuzzer and
// nothing touches the disk.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace sorvel::fuzz {

struct MemFile {
    MemFile() : fd(memfd_create("sorvel-fuzz", 0)), path("/proc/self/fd/" + std::to_string(fd))
    {
        if (fd < 0)
            std::abort();
    }
    void Fill(const uint8_t* data, size_t size) const
    {
        if (ftruncate(fd, 0) != 0 || (size != 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)))
            std::abort();
    }
    const int fd;
    const std::string path;
};

inline void Check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace sorvel::fuzz
