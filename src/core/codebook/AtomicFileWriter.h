#pragma once
// Replaces a file as a whole or not at all: the bytes go to a new file beside it, which is
// flushed to the disk and then renamed over the old one. Until Commit succeeds the old file
// is untouched, and a new file that is not committed is removed again.

#include <cstddef>
#include <string>

#include "codebook/BookError.h"
#include "codebook/ByteWriter.h"

namespace sorvel {

class AtomicFileWriter : public ByteWriter {
  public:
    AtomicFileWriter() = default;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter() override; // discards the new file unless committed

    // Creates the new file beside `path`; kNone, or the situation that stopped it.
    BookError Open(const std::string& path);

    // Buffered through 512 bytes.
    bool Write(const void* data, std::size_t n) override;
    int Error() const override { return m_nError; }

    // Writes out the buffer, syncs, closes and renames the new file over `path`.
    BookError Commit();

  private:
    static constexpr std::size_t kBufferBytes = 512;

    bool FlushBuffer();
    BookError Fail(int err);
    void Discard();

    std::string m_strTarget; // the file being replaced (a symbolic link's target)
    std::string m_strTemp;
    int m_fd = -1;
    int m_nError = 0;
    unsigned char m_buffer[kBufferBytes];
    std::size_t m_nBuffered = 0;
};

} // namespace sorvel
