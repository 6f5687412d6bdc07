#pragma once
// One whole input decoded as the program's wave-file analysis does it (with --live, as its
// analysis of a received recording): the codes found once the last sample has been analysed.

#include <string>
#include <vector>

#include "tools/DecodeOptions.h"
#include "tools/FoundCode.h"

namespace sorvel::tools {

struct DecodeResult {
    bool ok = true;
    std::string error; // why the input could not be decoded, one line
    std::vector<FoundCode> codes;
};

// Safe to run on several threads at once. readAhead: a
// resampled file is read and converted on threads of their own beside the analysis (for cores
// to spare).
DecodeResult DecodeFile(const std::string& path, const DecodeOptions& options, bool readAhead);

} // namespace sorvel::tools
