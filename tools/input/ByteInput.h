// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bytes from a stream, read in order and never rewound: a pipe, a terminal, a file descriptor.

#include <cstddef>
#include <string>

namespace sorvel::tools {

class ByteInput {
  public:
    virtual ~ByteInput() = default;
    // Up to n bytes (fewer when no more are at hand yet); 0 at the end; -1 on an error.
    virtual long ReadSome(void* buffer, std::size_t n) = 0;

    // Exactly n bytes unless the input ends or fails first: the count read, or -1 on an error.
    long ReadFull(void* buffer, std::size_t n);
    // Reads and drops n bytes; false when the input ends or fails first.
    bool Skip(unsigned long long n);
};

// A file descriptor. A read interrupted by a signal counts as the end of the input.
class FdInput : public ByteInput {
  public:
    explicit FdInput(int fd) : m_fd(fd) {}
    long ReadSome(void* buffer, std::size_t n) override;
    int Errno() const { return m_errno; }
    // Bytes taken from fd before, read again first.
    void PutBack(std::string bytes) { m_back = std::move(bytes); }

  private:
    int m_fd;
    std::string m_back;
    int m_errno = 0;
};

} // namespace sorvel::tools
