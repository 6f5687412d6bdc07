// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the sample values of a stream are written, and their conversion into the integer PCM
// that the analysis conversion takes (8-bit unsigned, wider signed little-endian, as in WAV).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace sorvel::tools {

enum class SampleEncoding {
    kPcm,         // integer PCM as in WAV: 8-bit unsigned, wider signed little-endian
    kSigned8,     // 8-bit signed
    kBigEndian16, // 16-bit signed big-endian
    kFloat,       // IEEE float, 32 or 64 bits, little-endian, full scale +-1.0
    kMuLaw,       // G.711
    kALaw,
};

// Headerless samples as --raw-format names them.
struct RawFormat {
    SampleEncoding encoding = SampleEncoding::kPcm;
    uint16_t bits = 16;
    uint16_t channels = 1;
};

// s8, u8, s16le, s16be, s24le, s32le, f32le, mulaw, alaw; none for another name.
std::optional<RawFormat> RawFormatNamed(std::string_view name);
constexpr char kRawFormatNames[] = "s8, u8, s16le, s16be, s24le, s32le, f32le, mulaw, alaw";

// The bits of one value after conversion to PCM: the same for PCM, 8 for signed 8-bit, else 16.
uint16_t PcmBits(SampleEncoding encoding, uint16_t bits);

// `values` values of `bits` bits each as PCM of PcmBits bits, appended to out. Float values
// are scaled as libsndfile's are for files (1.0 is 2^15, NaN is silence, beyond full scale
// clipped), G.711 decoded by its tables, so a stream gives the samples its file gives.
void ToPcm(SampleEncoding encoding, uint16_t bits, const uint8_t* in, std::size_t values, std::vector<uint8_t>& out);

} // namespace sorvel::tools
