// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 16 bytes of a "fmt " chunk and the format record they hold (little-endian, in the
// order of WaveFormat's fields).

#include <array>
#include <cstdint>

#include "sound/RiffReader.h"
#include "sound/WaveFormat.h"

namespace sorvel {

using FormatBytes = std::array<uint8_t, kFormatRecordBytes>;

FormatBytes FormatToBytes(const WaveFormat& format);
WaveFormat FormatFromBytes(const FormatBytes& bytes);

// Finds the next "fmt " chunk and reads min(its size, 16) bytes over format: a shorter chunk
// replaces only the leading bytes it holds, the rest of the record stays. False when there
// is no such chunk, fewer bytes arrive than asked for, or the format tag is not PCM; format
// may then be partly replaced. The chunk stays current.
bool ReadFormatChunk(RiffReader& reader, WaveFormat& format);

} // namespace sorvel
