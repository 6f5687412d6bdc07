#pragma once

#include <cstdint>
#include <string>

namespace sorvel::tools {

// A finished code and the onset of its last symbol that followed a pause, in samples at
// 11025 Hz from the start of the input.
struct FoundCode {
    uint64_t onset = 0;
    std::string code;
};

} // namespace sorvel::tools
