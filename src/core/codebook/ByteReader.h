// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A source of bytes the code book is read from: a file, or a test's bytes.

#include <cstddef>

namespace sorvel {

class ByteReader {
  public:
    virtual ~ByteReader() = default;

    // Up to n bytes into data; fewer only at the end of the stream or after an error.
    virtual std::size_t Read(void* data, std::size_t n) = 0;

    // The errno of the failure that cut reading short; 0 when the stream simply ended.
    virtual int Error() const = 0;
};

} // namespace sorvel
