// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Inputs for sorvel-dtmf made in the tests: WAV files and code books written byte by byte.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/TestSignal.h"
#include "sound/WavBytes.h"

namespace sorvel::test {

inline std::string SampleBytes(const std::vector<int16_t>& samples)
{
    std::string bytes;
    for (const int16_t s : samples)
        bytes += Le16(static_cast<uint16_t>(s));
    return bytes;
}

// 11025 Hz mono 16-bit.
inline void WriteWav(const std::string& path, const TestSignal& signal)
{
    WriteBytes(path, Riff(Fmt{}.Bytes() + Chunk("data", SampleBytes(signal.Samples()))));
}

// A code book file: entries of (title, code) in stored order, titles in CP932.
inline std::string BookBytes(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string bytes = Le16(static_cast<uint16_t>(entries.size()));
    for (const auto& [title, code] : entries)
        bytes += Le16(static_cast<uint16_t>(title.size())) + title +
                 Le16(static_cast<uint16_t>(code.size())) + code;
    return bytes;
}

} // namespace sorvel::test
