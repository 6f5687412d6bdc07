#pragma once

#include <cstdint>
#include <string>

#include "shell/Settings.h"

namespace sorvel::tools {

// A finished code and the onset of its last symbol that followed a pause, in samples at `rate`
// from the start of the input (the program's analysis counts at 11025 Hz, the standard detector
// at the input's own rate).
struct FoundCode {
    uint64_t onset = 0;
    std::string code;
    uint32_t rate = kSampleRate;
    unsigned channel = 0; // 1-based when every channel is decoded on its own; 0 otherwise

    double Seconds() const { return static_cast<double>(onset) / rate; }
};

} // namespace sorvel::tools
