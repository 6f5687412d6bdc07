// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Directories that refuse writes the way real disks do, for the tests of what a failed save
// tells and keeps. Where the machine lets the test mount a file system (root with the
// capability, as here and in CI), the directory is a small tmpfs that is really filled up or
// really made read-only; elsewhere every AtomicFile write fails with the same errno instead.
// A directory whose permissions forbid writing is had by giving up root's override for the
// file system checks of this thread.

#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/AtomicFile.h"

namespace sorvel::test {

class FaultyDisk {
  public:
    enum class Fault { kFull, kReadOnly };

    // Makes dir (a new, empty directory) the disk; files put there before Apply() stay.
    FaultyDisk(std::filesystem::path dir, Fault fault) : m_dir(std::move(dir)), m_fault(fault)
    {
        std::filesystem::create_directories(m_dir);
        m_bMounted = ::mount("tmpfs", m_dir.c_str(), "tmpfs", 0, "size=256k,mode=0755") == 0;
    }
    ~FaultyDisk()
    {
        Lift();
        if (m_bMounted)
            ::umount2(m_dir.c_str(), MNT_DETACH);
    }
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    // From now on writes there fail.
    void Apply()
    {
        if (!m_bMounted) {
            AtomicFile::SetWriteFailure(m_fault == Fault::kFull ? ENOSPC : EROFS);
        } else if (m_fault == Fault::kFull) {
            std::ofstream filler(m_dir / ".filler", std::ios::binary);
            const std::string block(4096, 'f');
            while (filler.write(block.data(), block.size()))
                ;
        } else {
            ::mount(nullptr, m_dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
        }
        m_bApplied = true;
    }
    // Space again, or writable again.
    void Lift()
    {
        if (!m_bApplied)
            return;
        m_bApplied = false;
        if (!m_bMounted)
            AtomicFile::SetWriteFailure(0);
        else if (m_fault == Fault::kFull)
            std::filesystem::remove(m_dir / ".filler");
        else
            ::mount(nullptr, m_dir.c_str(), nullptr, MS_REMOUNT, nullptr);
    }
    // Whether the disk is real (else the failure is injected into every AtomicFile).
    bool Mounted() const { return m_bMounted; }

  private:
    std::filesystem::path m_dir;
    Fault m_fault;
    bool m_bMounted = false;
    bool m_bApplied = false;
};

// While it lives, this thread's file access is checked as an ordinary user's, so that a
// directory without write permission refuses root too.
class WithoutRootOverride {
  public:
    WithoutRootOverride() : m_old(::setfsuid(kNobody)) {}
    ~WithoutRootOverride() { ::setfsuid(m_old); }
    WithoutRootOverride(const WithoutRootOverride&) = delete;
    WithoutRootOverride& operator=(const WithoutRootOverride&) = delete;

  private:
    static constexpr uid_t kNobody = 65534;
    int m_old;
};

} // namespace sorvel::test
