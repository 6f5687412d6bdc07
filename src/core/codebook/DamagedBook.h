// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A code-book file that could not be read whole is about to be written over with what was
// read of it. Its bytes are kept beside it first, under a name nobody uses yet:
// "<file>.damaged", else "<file>.damaged.2", ".3", ...

#include <string>

#include "codebook/BookResult.h"

namespace sorvel {

struct KeptCopy {
    enum class Outcome {
        kNothingToKeep, // no regular file there, or an empty one
        kKept,
        kFailed, // neither a copy nor a second name could be made
    };
    Outcome m_outcome = Outcome::kNothingToKeep;
    std::string m_strPath; // the copy, as an absolute path, when kept
};

// Copies the file byte for byte to the first free name; when no copy can be written (a full
// disk, a file that cannot be read) the file gets the free name as a second link instead.
KeptCopy KeepDamagedBook(const std::string& path);

// The load's message followed by what became of the file, for the user.
void AddKeptCopy(BookResult& result, const KeptCopy& kept);

} // namespace sorvel
