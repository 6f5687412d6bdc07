// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PCM sample bytes as floats, full scale 1.0, or 16-bit ones as integers: 8-bit samples
// unsigned, wider ones signed little-endian and left-aligned in their bytes, as RIFF WAVE
// stores them.

#include <cstddef>
#include <cstdint>

namespace sorvel::tools {

// count samples of sampleBytes (1-4) bytes each, one after the other, into out.
void PcmToFloat(const uint8_t* bytes, uint32_t sampleBytes, std::size_t count, float* out);
// count 16-bit samples as integers in the machine's own byte order.
void Pcm16ToInt16(const uint8_t* bytes, std::size_t count, int16_t* out);

} // namespace sorvel::tools
