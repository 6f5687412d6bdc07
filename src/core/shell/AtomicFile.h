// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replacing a file's whole contents so that a crash or a full disk leaves either the old
// file or the new one, never a mixture: the bytes go to a new file beside it, which is
// flushed to the disk and then renamed over the old one. Until Commit succeeds the old file
// is untouched, and a new file that is not committed is removed again.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace sorvel {

class AtomicFile {
  public:
    // Where a replacement stopped.
    enum class Step {
        kNone,
        kRefused, // no file to replace: an empty name or one ending in '/', something that is
                  // no regular file, no free name beside it, or (Commit) nothing opened
        kOpen,    // looking at the old file or creating the new one failed; Error() says why
        kWrite,   // writing, syncing, closing or renaming the new file failed; Error() says why
    };
    enum class Directories { kMustExist, kCreate };
    // What Commit does when a file of that name is there: replace it, or keep it and fail
    // with EEXIST (a name this program must not take from anybody).
    enum class Existing { kReplace, kKeep };

    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile(); // discards the new file unless committed

    // Creates the new file beside `path`. A symbolic link at path is followed, so the link
    // stays and its target gets the new contents; an existing file keeps its permission bits.
    // kCreate makes missing parent directories first.
    Step Open(const std::string& path, Directories directories);

    // Buffered through 512 bytes; takes all n bytes, or fails, and then every further write fails too.
    bool Write(const void* data, std::size_t n);
    // The errno of the failure; 0 while nothing failed. A refusal sets none.
    int Error() const { return m_nError; }

    // Writes out the buffer, syncs, closes and renames the new file over the old one.
    Step Commit(Existing existing = Existing::kReplace);

    // Tests without a small disk of their own: from now on every write fails with err as a
    // full disk would (0 ends it).
    static void SetWriteFailure(int err);

  private:
    static constexpr std::size_t kBufferBytes = 512;

    bool FlushBuffer();
    Step Fail(Step step, int err);
    void Discard();

    std::string m_strTarget; // the file being replaced (a symbolic link's target)
    std::string m_strTemp;
    int m_fd = -1;
    int m_nError = 0;
    unsigned char m_buffer[kBufferBytes];
    std::size_t m_nBuffered = 0;
};

// The whole replacement in one call, missing directories created. Returns false, with the
// old file untouched, when any step fails; error then holds its errno (EINVAL for a refusal).
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, int* error = nullptr);

} // namespace sorvel
