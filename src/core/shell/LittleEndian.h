// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Little-endian integers in byte buffers, as the code book, RIFF WAVE files and the
// streaming decoder's headers store them, whatever the machine's own byte order.

#include <cstdint>

namespace sorvel {

constexpr uint16_t Le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

constexpr uint32_t Le32(const uint8_t* p)
{
    return Le16(p) | uint32_t{Le16(p + 2)} << 16;
}

constexpr uint64_t Le64(const uint8_t* p)
{
    return Le32(p) | uint64_t{Le32(p + 4)} << 32;
}

constexpr void PutLe16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

constexpr void PutLe32(uint8_t* p, uint32_t v)
{
    PutLe16(p, static_cast<uint16_t>(v));
    PutLe16(p + 2, static_cast<uint16_t>(v >> 16));
}

} // namespace sorvel
