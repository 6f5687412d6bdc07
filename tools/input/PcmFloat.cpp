// SPDX-License-Identifier: GPL-3.0-or-later
#include "PcmFloat.h"

#include <bit>
#include <cstring>

namespace sorvel::tools {

namespace {

constexpr float k8BitScale = 1.0f / 128.0f;
constexpr float k32BitScale = 1.0f / 2147483648.0f;

// The common case on its own: whole 16-bit samples, which the vectoriser takes many at a time.
// Scaling by 2^-15 gives the same floats as the shared 32-bit path.
void Convert16(const uint8_t* p, std::size_t count, float* out)
{
    constexpr float k16BitScale = 1.0f / 32768.0f;
    for (std::size_t i = 0; i < count; ++i) {
        uint16_t v;
        std::memcpy(&v, p + 2 * i, 2);
        if constexpr (std::endian::native == std::endian::big)
            v = static_cast<uint16_t>(v >> 8 | v << 8);
        out[i] = static_cast<float>(static_cast<int16_t>(v)) * k16BitScale;
    }
}

template <uint32_t Bytes> void Convert(const uint8_t* p, std::size_t count, float* out)
{
    for (std::size_t i = 0; i < count; ++i, p += Bytes) {
        if constexpr (Bytes == 1) {
            out[i] = static_cast<float>(p[0] - 128) * k8BitScale;
        } else {
            // The sample's bytes at the top of 32 bits, so every size shares one scale.
            uint32_t v = 0;
            for (uint32_t b = 0; b < Bytes; ++b)
                v |= uint32_t{p[b]} << (8 * (4 - Bytes + b));
            out[i] = static_cast<float>(static_cast<int32_t>(v)) * k32BitScale;
        }
    }
}

} // namespace

void PcmToFloat(const uint8_t* bytes, uint32_t sampleBytes, std::size_t count, float* out)
{
    switch (sampleBytes) {
    case 1: Convert<1>(bytes, count, out); break;
    case 2: Convert16(bytes, count, out); break;
    case 3: Convert<3>(bytes, count, out); break;
    default: Convert<4>(bytes, count, out); break;
    }
}

void Pcm16ToInt16(const uint8_t* bytes, std::size_t count, int16_t* out)
{
    std::memcpy(out, bytes, 2 * count);
    if constexpr (std::endian::native == std::endian::big) {
        for (std::size_t i = 0; i < count; ++i) {
            const auto v = static_cast<uint16_t>(out[i]);
            out[i] = static_cast<int16_t>(v >> 8 | v << 8);
        }
    }
}

} // namespace sorvel::tools
