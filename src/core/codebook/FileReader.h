// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a code-book file through a 512-byte buffer. Only a regular file is opened: a FIFO
// would block the program and a device never ends.

#include <cstddef>
#include <string>

#include "codebook/BookError.h"
#include "codebook/ByteReader.h"

namespace sorvel {

class FileReader : public ByteReader {
  public:
    FileReader() = default;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    ~FileReader() override;

    // Opens the path for reading; kNone, or the load situation that stopped it.
    BookError Open(const std::string& path);

    std::size_t Read(void* data, std::size_t n) override;
    int Error() const override { return m_nError; }

  private:
    static constexpr std::size_t kBufferBytes = 512;

    bool Fill();

    int m_fd = -1;
    int m_nError = 0;
    unsigned char m_buffer[kBufferBytes];
    std::size_t m_nBegin = 0; // first unread byte of the buffer
    std::size_t m_nEnd = 0;   // end of the bytes in the buffer
    bool m_bEnded = false;
};

} // namespace sorvel
