// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/FormatChunk.h"

#include <algorithm>
#include <cstring>

#include "shell/LittleEndian.h"

namespace sorvel {

// Converts a WaveFormat to and from its 16 chunk bytes at fixed offsets, so struct padding and
// host byte order play no part. ReadFormatChunk uses both directions to lay a chunk over an
// existing record, and needs a reader on which FindWave has succeeded.
FormatBytes FormatToBytes(const WaveFormat& format)
{
    FormatBytes b{};
    PutLe16(&b[0], format.wFormatTag);
    PutLe16(&b[2], format.nChannels);
    PutLe32(&b[4], format.nSamplesPerSec);
    PutLe32(&b[8], format.nAvgBytesPerSec);
    PutLe16(&b[12], format.nBlockAlign);
    PutLe16(&b[14], format.wBitsPerSample);
    return b;
}

WaveFormat FormatFromBytes(const FormatBytes& b)
{
    WaveFormat format;
    format.wFormatTag = Le16(&b[0]);
    format.nChannels = Le16(&b[2]);
    format.nSamplesPerSec = Le32(&b[4]);
    format.nAvgBytesPerSec = Le32(&b[8]);
    format.nBlockAlign = Le16(&b[12]);
    format.wBitsPerSample = Le16(&b[14]);
    return format;
}

bool ReadFormatChunk(RiffReader& reader, WaveFormat& format)
{
    if (!reader.FindChunk("fmt "))
        return false;
    // An 18-byte chunk is read for its first 16 bytes only.
    const uint32_t want = std::min<uint32_t>(reader.ChunkSize(), kFormatRecordBytes);
    uint8_t chunk[kFormatRecordBytes];
    const uint32_t got = reader.Read(chunk, want);
    // Starting from the present record keeps what the chunk lacks: a 14-byte chunk leaves
    // wBitsPerSample as it was.
    FormatBytes bytes = FormatToBytes(format);
    std::memcpy(bytes.data(), chunk, got);
    format = FormatFromBytes(bytes);
    return got == want && format.wFormatTag == kFormatPcm;
}

} // namespace sorvel
