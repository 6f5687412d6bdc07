// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The code book's file on the way to the disk: an AtomicFile (replaced as a whole or not at
// all), whose failures are told as the book's situations. A missing directory is not made:
// saving there is "not found".

#include <cstddef>
#include <string>

#include "codebook/BookError.h"
#include "codebook/ByteWriter.h"
#include "shell/AtomicFile.h"

namespace sorvel {

class AtomicFileWriter : public ByteWriter {
  public:
    // Creates the new file beside `path`; kNone, or the situation that stopped it.
    BookError Open(const std::string& path);

    bool Write(const void* data, std::size_t n) override { return m_file.Write(data, n); }
    int Error() const override { return m_file.Error(); }

    // Writes out the rest, syncs, closes and renames the new file over `path`.
    BookError Commit();

  private:
    AtomicFile m_file; // discards the new file unless committed
};

} // namespace sorvel
