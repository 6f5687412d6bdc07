// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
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
    // The start of its first digit and the end of its last, where the detector knows them (the
    // standard detector; the program's analysis keeps only the onset).
    std::optional<uint64_t> start;
    std::optional<uint64_t> end;
    bool digit = false; // one digit, handed over the moment it ended (--digits)

    double Seconds() const { return static_cast<double>(onset) / rate; }
    double SecondsOf(uint64_t samples) const { return static_cast<double>(samples) / rate; }
};

} // namespace sorvel::tools
