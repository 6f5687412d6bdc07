#pragma once

#include <sndfile.h>

#include <string>

namespace sorvel::tools {

// sf_open for reading; null with libsndfile's reason when it cannot read the file.
SNDFILE* OpenWithSndfile(const std::string& path, SF_INFO& info, std::string& reason);

} // namespace sorvel::tools
