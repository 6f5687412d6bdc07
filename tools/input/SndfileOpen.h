// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sndfile.h>

#include <string>

namespace sorvel::tools {

// sf_open for reading; null with libsndfile's reason when it cannot read the file.
SNDFILE* OpenWithSndfile(const std::string& path, SF_INFO& info, std::string& reason);

// A stream whose first bytes, head, have been taken from fd already, read through a relay
// (StreamRelay) as far as libsndfile reads its format without seeking. Takes fd (closed when
// done); null with the reason.
SNDFILE* OpenStreamWithSndfile(int fd, std::string head, SF_INFO& info, std::string& reason);

} // namespace sorvel::tools
