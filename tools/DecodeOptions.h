#pragma once
// What `decode` was asked to do.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace sorvel::tools {

struct DecodeOptions {
    std::vector<std::string> files; // "-" is standard input, read as a stream
    int16_t mode = 1;               // Analize_Mode
    int trigger = 2;                // Receive_Trig
    int16_t blank = 3;              // Analize_SpaceTime
    std::size_t minLength = 1;
    bool live = false;
    bool times = false;
    bool json = false;
    unsigned jobs = 0; // 0: one per core
    uint32_t rawRate = 0;
    std::string book;
};

constexpr const char kStandardInput[] = "-";
constexpr const char kStandardInputLabel[] = "(standard input)"; // in text, as grep names it

void PrintDecodeUsage(std::FILE* out);

// 0: parsed; -1: help was printed; otherwise the exit code of a usage error (reported).
int ParseDecodeArgs(int argc, char** argv, DecodeOptions& options);

} // namespace sorvel::tools
