// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What `decode` was asked to do.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "SampleEncoding.h"

namespace sorvel::tools {

// Which detector finds the digits.
enum class Detector {
    Standard, // level-independent, for recordings made anywhere: the default
    Program,  // the program's own analysis, exactly as its wave-file analysis runs it
};

// Which channels are decoded.
constexpr int kChannelMix = 0;   // the mean of all, as one
constexpr int kChannelEach = -1; // every channel on its own
constexpr int kMaxEachChannels = 64;

struct DecodeOptions {
    std::vector<std::string> files; // "-" is standard input, read as a stream
    Detector detector = Detector::Standard;
    double floorDb = -50.0;    // the standard detector's floor per tone, dBFS
    int channel = kChannelMix; // or a channel from 1 up
    int16_t mode = 1;          // Analize_Mode
    int trigger = 2;           // Receive_Trig
    int16_t blank = 3;         // Analize_SpaceTime: whole seconds, for the program's analysis
    double blankSeconds = 3;   // the same as given (0.5), for the standard detector
    std::size_t minLength = 1;
    bool live = false;
    bool times = false;
    bool digits = false; // every digit as it ends instead of the codes (standard detector)
    bool json = false;
    std::optional<bool> withFilename; // -H / -h; none: names when more than one input
    bool filesWithoutCodes = false;   // -L: the names of the inputs without a code, instead of codes
    bool nullAfterName = false;       // --null: a NUL byte, not a colon or line end, after a name
    unsigned jobs = 0; // 0: one per core
    uint32_t rawRate = 0;
    RawFormat raw; // of --raw
    std::string book;
};

constexpr const char kStandardInput[] = "-";
constexpr const char kStandardInputLabel[] = "(standard input)"; // in text, as grep names it

void PrintDecodeUsage(std::FILE* out);

// 0: parsed; -1: help was printed; otherwise the exit code of a usage error (reported).
int ParseDecodeArgs(int argc, char** argv, DecodeOptions& options);

} // namespace sorvel::tools
