// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Code-book files for the tool's commands, read and written by the program's own reader and
// writer, with what went wrong told in plain English.

#include <string>

#include "codebook/CDtmfD.h"

namespace sorvel::tools {

// Reads the file at path into book. A damaged file is refused as a whole: false with the
// reason (the path is not in it). missingIsEmpty: a file that does not exist yet is an empty
// book, for the commands that create one.
bool LoadBookFile(const std::string& path, CDtmfD& book, bool missingIsEmpty, std::string& reason);

// Writes the whole book to path, replacing the old file only once the new one is complete:
// a failure leaves the old file as it was.
bool SaveBookFile(const std::string& path, CDtmfD& book, std::string& reason);

} // namespace sorvel::tools
