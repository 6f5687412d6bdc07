// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/FormatChunk.h"

#include <algorithm>
#include <cstring>

namespace sorvel {

namespace {

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    Put16(p, static_cast<uint16_t>(v));
    Put16(p + 2, static_cast<uint16_t>(v >> 16));
}

uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Get32(const uint8_t* p)
{
    return Get16(p) | uint32_t{Get16(p + 2)} << 16;
}

} // namespace

FormatBytes FormatToBytes(const WaveFormat& format)
{
    FormatBytes b{};
    Put16(&b[0], format.wFormatTag);
    Put16(&b[2], format.nChannels);
    Put32(&b[4], format.nSamplesPerSec);
    Put32(&b[8], format.nAvgBytesPerSec);
    Put16(&b[12], format.nBlockAlign);
    Put16(&b[14], format.wBitsPerSample);
    return b;
}

WaveFormat FormatFromBytes(const FormatBytes& b)
{
    WaveFormat format;
    format.wFormatTag = Get16(&b[0]);
    format.nChannels = Get16(&b[2]);
    format.nSamplesPerSec = Get32(&b[4]);
    format.nAvgBytesPerSec = Get32(&b[8]);
    format.nBlockAlign = Get16(&b[12]);
    format.wBitsPerSample = Get16(&b[14]);
    return format;
}

bool ReadFormatChunk(RiffReader& reader, WaveFormat& format)
{
    if (!reader.FindChunk("fmt "))
        return false;
    const uint32_t want = std::min<uint32_t>(reader.ChunkSize(), kFormatRecordBytes);
    uint8_t chunk[kFormatRecordBytes];
    const uint32_t got = reader.Read(chunk, want);
    FormatBytes bytes = FormatToBytes(format);
    std::memcpy(bytes.data(), chunk, got);
    format = FormatFromBytes(bytes);
    return got == want && format.wFormatTag == kFormatPcm;
}

} // namespace sorvel
