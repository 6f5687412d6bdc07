// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sink the code book is written to: a file, or a test's device that fails on purpose.

#include <cstddef>

namespace sorvel {

class ByteWriter {
  public:
    virtual ~ByteWriter() = default;

    // Takes all n bytes, or fails; after a failure every further write fails too.
    virtual bool Write(const void* data, std::size_t n) = 0;

    // The errno of the failure; 0 while nothing failed.
    virtual int Error() const = 0;
};

} // namespace sorvel
