// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

namespace sorvel {

// The PCM format record, field for field as the 16 bytes of a "fmt " chunk.
struct WaveFormat {
    uint16_t wFormatTag = 0; // 1 = PCM
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0; // bytes per frame
    uint16_t wBitsPerSample = 0;
};

constexpr uint16_t kFormatPcm = 1;
constexpr std::size_t kFormatRecordBytes = 16;

} // namespace sorvel
