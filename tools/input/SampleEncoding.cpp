// SPDX-License-Identifier: GPL-3.0-or-later
#include "SampleEncoding.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sorvel::tools {

namespace {

constexpr double kFullScale = 32768.0;

void Put16(int value, std::vector<uint8_t>& out)
{
    // Split by shifts, so the low byte comes first on every host: -2 is 0xFFFE and goes out as FE
    // FF.
    const auto v = static_cast<uint16_t>(static_cast<int16_t>(value));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

int FromFloat(double v)
{
    // NaN is caught first because clamp would let it through and its conversion to int is
    // undefined. Clamping before the cast keeps the result in 16 bits: 1.0 scales to 32768 and
    // becomes 32767. Floor rounds downward, so a tiny negative value gives -1, not 0.
    return std::isnan(v) ? 0 : static_cast<int>(std::floor(std::clamp(v * kFullScale, -32768.0, 32767.0)));
}

// G.711 mu-law: the complemented code holds sign, a 3-bit segment and a 4-bit step.
int MuLaw(uint8_t code)
{
    const int u = static_cast<uint8_t>(~code);
    // The bias 0x84 is added before the shift and taken off after it, so the segments join up.
    // Code 0x00 gives u = 0xFF: (120 + 132) << 7 is 32256, less 132 is 32124, returned as -32124.
    const int magnitude = ((((u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4)) - 0x84;
    return (u & 0x80) ? -magnitude : magnitude;
}

// G.711 A-law: even bits inverted, then sign, a 3-bit segment and a 4-bit step.
int ALaw(uint8_t code)
{
    const int a = code ^ 0x55;
    const int segment = (a & 0x70) >> 4;
    int magnitude = (a & 0x0F) << 4;
    // The 8 is half a step of 16, the middle of the interval. Segment 0 ends at 248 and segment 1
    // starts at 264 with the same step; from segment 2 on the step doubles each time. Code 0xAA
    // gives a = 0xFF: 504 << 6 = 32256.
    magnitude += segment == 0 ? 8 : 0x108;
    if (segment > 1)
        magnitude <<= segment - 1;
    // A set sign bit means positive here, the reverse of mu-law above.
    return (a & 0x80) ? magnitude : -magnitude;
}

} // namespace

std::optional<RawFormat> RawFormatNamed(std::string_view name)
{
    struct Named {
        std::string_view name;
        RawFormat format;
    };
    static constexpr Named kNamed[] = {
        {"s8", {SampleEncoding::kSigned8, 8, 1}},     {"u8", {SampleEncoding::kPcm, 8, 1}},
        {"s16le", {SampleEncoding::kPcm, 16, 1}},     {"s16be", {SampleEncoding::kBigEndian16, 16, 1}},
        {"s24le", {SampleEncoding::kPcm, 24, 1}},     {"s32le", {SampleEncoding::kPcm, 32, 1}},
        {"f32le", {SampleEncoding::kFloat, 32, 1}},   {"mulaw", {SampleEncoding::kMuLaw, 8, 1}},
        {"alaw", {SampleEncoding::kALaw, 8, 1}},
    };
    for (const Named& n : kNamed)
        if (n.name == name)
            return n.format;
    return std::nullopt;
}

uint16_t PcmBits(SampleEncoding encoding, uint16_t bits)
{
    // Must agree with the widths ToPcm writes: one byte for kSigned8, two for all that goes
    // through Put16 or the byte swap.
    switch (encoding) {
    case SampleEncoding::kPcm: return bits;
    case SampleEncoding::kSigned8: return 8;
    default: return 16;
    }
}

void ToPcm(SampleEncoding encoding, uint16_t bits, const uint8_t* in, std::size_t values, std::vector<uint8_t>& out)
{
    switch (encoding) {
    // Bytes per value are rounded up, so 24 bits take 3 and 12 bits take 2.
    case SampleEncoding::kPcm: out.insert(out.end(), in, in + values * ((bits + 7u) / 8u)); return;
    case SampleEncoding::kSigned8:
        for (std::size_t i = 0; i < values; ++i)
            out.push_back(static_cast<uint8_t>(in[i] ^ 0x80));
        return;
    case SampleEncoding::kBigEndian16:
        for (std::size_t i = 0; i < values; ++i) {
            out.push_back(in[2 * i + 1]);
            out.push_back(in[2 * i]);
        }
        return;
    case SampleEncoding::kFloat:
        for (std::size_t i = 0; i < values; ++i) {
            if (bits == 64) {
                double v;
                // Copied rather than cast, as the input bytes need not be aligned for a double.
                std::memcpy(&v, in + 8 * i, sizeof v);
                Put16(FromFloat(v), out);
            } else {
                float v;
                std::memcpy(&v, in + 4 * i, sizeof v);
                Put16(FromFloat(v), out);
            }
        }
        return;
    case SampleEncoding::kMuLaw:
        for (std::size_t i = 0; i < values; ++i)
            Put16(MuLaw(in[i]), out);
        return;
    case SampleEncoding::kALaw:
        for (std::size_t i = 0; i < values; ++i)
            Put16(ALaw(in[i]), out);
        return;
    }
}

} // namespace sorvel::tools
