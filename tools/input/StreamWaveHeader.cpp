// SPDX-License-Identifier: GPL-3.0-or-later
#include "StreamWaveHeader.h"

#include <algorithm>
#include <cstring>

#include "shell/LittleEndian.h"

namespace sorvel::tools {

namespace {

// Walks the chunks of a WAV stream forward, once, until the first byte of the data is next.
// ReadStreamWaveHeader tells the container from the first 12 bytes and hands over to
// ReadRiffChunks or ReadW64Chunks, which differ in chunk header, size rule and padding. Both pass
// the format chunk to ReadFormat, skip chunks they do not know, and need the format before the
// data. Failures go through Fail, which sets the reason and returns false, so a caller can give up
// in one statement.
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatALaw = 6;
constexpr uint16_t kFormatMuLaw = 7;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kPlainFormatBytes = 16;
constexpr std::size_t kExtensibleFormatBytes = 40; // plain part, cbSize, valid bits, mask, sub-format
constexpr std::size_t kSubFormatAt = 24;           // the sub-format's first two bytes: its tag
constexpr uint32_t kSizeUnknown = 0xFFFFFFFF;
constexpr uint16_t kMostBits = 64; // a header claiming more is damaged

// Wave64 names its chunks with GUIDs; the first four bytes say which, the rest is fixed.
constexpr std::size_t kGuidBytes = 16;
constexpr std::size_t kW64ChunkHeader = 24; // GUID and 64-bit size, which counts the header too
constexpr unsigned char kW64Riff[kGuidBytes] = {'r', 'i', 'f', 'f', 0x2E, 0x91, 0xCF, 0x11,
                                               0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00};
constexpr unsigned char kW64Wave[kGuidBytes] = {'w', 'a', 'v', 'e', 0xF3, 0xAC, 0xD3, 0x11,
                                               0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};

bool Fail(std::string& reason, std::string text)
{
    reason = std::move(text);
    return false;
}

// A "fmt " chunk of size bytes whose header has been read; pad: bytes after it to skip.
bool ReadFormat(ByteInput& in, uint64_t size, uint64_t pad, StreamWaveHeader& header, std::string& reason)
{
    unsigned char body[kExtensibleFormatBytes] = {};
    // At most 40 bytes are kept and the others skipped: a chunk of 50 gives want = 40 and a skip
    // of 10 plus the pad, so the next chunk header is read from the right place.
    const auto want = static_cast<std::size_t>(std::min<uint64_t>(size, sizeof body));
    if (size < kPlainFormatBytes)
        return Fail(reason, "the \"fmt \" chunk is cut short");
    if (in.ReadFull(body, want) != static_cast<long>(want) || !in.Skip(size - want + pad))
        return Fail(reason, "the stream ends inside the \"fmt \" chunk");
    WaveFormat& format = header.format;
    format.wFormatTag = Le16(body);
    format.nChannels = Le16(body + 2);
    format.nSamplesPerSec = Le32(body + 4);
    format.nAvgBytesPerSec = Le32(body + 8);
    format.nBlockAlign = Le16(body + 12);
    format.wBitsPerSample = Le16(body + 14);
    uint16_t tag = format.wFormatTag;
    if (tag == kFormatExtensible) {
        if (want < kExtensibleFormatBytes)
            return Fail(reason, "the extensible \"fmt \" chunk is cut short");
        // The extensible tag only says that the real one is in the sub-format; from here on, tag
        // picks the encoding.
        tag = Le16(body + kSubFormatAt);
    }
    const uint16_t bits = format.wBitsPerSample;
    // Checked before the encodings, as the PCM case has only an upper limit and would let zero
    // bits through.
    if (bits == 0 || bits > kMostBits)
        return Fail(reason, "damaged: " + std::to_string(bits) + " bits per sample");
    switch (tag) {
    case kFormatPcm:
        header.encoding = SampleEncoding::kPcm;
        if (bits > 32)
            return Fail(reason, "unsupported encoding: integer samples of " + std::to_string(bits) + " bits");
        break;
    case kFormatFloat:
        header.encoding = SampleEncoding::kFloat;
        if (bits != 32 && bits != 64)
            return Fail(reason, "unsupported encoding: float samples of " + std::to_string(bits) + " bits");
        break;
    case kFormatMuLaw:
    case kFormatALaw:
        header.encoding = tag == kFormatMuLaw ? SampleEncoding::kMuLaw : SampleEncoding::kALaw;
        if (bits != 8)
            return Fail(reason, "unsupported encoding: G.711 samples of " + std::to_string(bits) + " bits");
        break;
    default: return Fail(reason, "unsupported encoding (format tag " + std::to_string(tag) + ")");
    }
    // The encoding now holds what tells the formats apart, so the tag can become the PCM one for
    // float, G.711 and extensible input too.
    format.wFormatTag = kFormatPcm;
    if (format.nChannels == 0)
        return Fail(reason, "the format has no channels");
    return true;
}

bool ReadRiffChunks(ByteInput& in, StreamWaveHeader& header, std::string& reason)
{
    bool haveFormat = false;
    for (;;) {
        unsigned char chunk[8];
        const long n = in.ReadFull(chunk, sizeof chunk);
        if (n < 0)
            return Fail(reason, "read error");
        if (n < static_cast<long>(sizeof chunk))
            return Fail(reason, haveFormat ? "the stream ends before the \"data\" chunk"
                                           : "the stream ends before the \"fmt \" chunk");
        // An odd size is followed by one pad byte. The skip below adds it in 64 bits: in 32 bits,
        // 0xFFFFFFFF + 1 would wrap to 0 and the chunk's body would be read as chunk headers.
        const uint32_t size = Le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (!ReadFormat(in, size, size & 1u, header, reason))
                return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return Fail(reason, "no \"fmt \" chunk before the \"data\" chunk");
            // An RF64 stream with 0xFFFFFFFF here is also read to its end: its ds64 chunk, which
            // holds the 64-bit size, is skipped like other unknown chunks.
            if (size != 0 && size != kSizeUnknown)
                header.dataBytes = size;
            return true;
        } else if (!in.Skip(uint64_t{size} + (size & 1u))) {
            return Fail(reason, "the stream ends inside a chunk before the data");
        }
    }
}

bool ReadW64Chunks(ByteInput& in, StreamWaveHeader& header, std::string& reason)
{
    bool haveFormat = false;
    for (;;) {
        unsigned char chunk[kW64ChunkHeader];
        const long n = in.ReadFull(chunk, sizeof chunk);
        if (n < 0)
            return Fail(reason, "read error");
        if (n < static_cast<long>(sizeof chunk))
            return Fail(reason, "the stream ends before the \"data\" chunk");
        const uint64_t size = Le64(chunk + kGuidBytes);
        // The size counts its own 24-byte header: 42 gives a body of 18, then 6 bytes of pad up to
        // 48. A size below 24 is taken as an empty body, as the subtraction would wrap to a huge
        // one.
        const uint64_t body = size >= kW64ChunkHeader ? size - kW64ChunkHeader : 0;
        const uint64_t pad = (8 - size % 8) % 8; // chunks start on 8-byte boundaries
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (!ReadFormat(in, body, pad, header, reason))
                return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return Fail(reason, "no \"fmt \" chunk before the \"data\" chunk");
            // A size of 24 or less, or one with all bits set, leaves dataBytes empty: the data
            // runs until the stream ends.
            if (body != 0 && size != UINT64_MAX)
                header.dataBytes = body;
            return true;
        } else if (!in.Skip(body + pad)) {
            return Fail(reason, "the stream ends inside a chunk before the data");
        }
    }
}

} // namespace

bool ReadStreamWaveHeader(ByteInput& in, StreamWaveHeader& header, std::string& reason)
{
    // A header used before must not keep its old dataBytes, as the chunk readers set it only for a
    // known size.
    header = StreamWaveHeader{};
    unsigned char riff[12];
    const long got = in.ReadFull(riff, sizeof riff);
    if (got < 0)
        return Fail(reason, "read error");
    // A stream of fewer than 12 bytes matches no container and gets the last message below, not a
    // read error.
    const bool complete = got == static_cast<long>(sizeof riff);
    if (complete && (std::memcmp(riff, "RIFF", 4) == 0 || std::memcmp(riff, "RF64", 4) == 0) &&
        std::memcmp(riff + 8, "WAVE", 4) == 0)
        return ReadRiffChunks(in, header, reason);
    if (complete && std::memcmp(riff, kW64Riff, sizeof riff) == 0) {
        // The rest of the riff GUID, its size, and the wave GUID.
        unsigned char rest[kGuidBytes - sizeof riff + 8 + kGuidBytes];
        // These are 4 + 8 + 16 = 28 bytes. The size in the middle is not looked at, so a
        // placeholder there is accepted.
        if (in.ReadFull(rest, sizeof rest) != static_cast<long>(sizeof rest) ||
            std::memcmp(rest, kW64Riff + sizeof riff, kGuidBytes - sizeof riff) != 0 ||
            std::memcmp(rest + kGuidBytes - sizeof riff + 8, kW64Wave, kGuidBytes) != 0)
            return Fail(reason, "not a Wave64 stream");
        return ReadW64Chunks(in, header, reason);
    }
    return Fail(reason, "not a WAV stream (use --raw RATE for headerless samples)");
}

} // namespace sorvel::tools
