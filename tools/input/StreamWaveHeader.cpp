#include "StreamWaveHeader.h"

#include <algorithm>
#include <cstring>

namespace sorvel::tools {

namespace {

constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kPlainFormatBytes = 16;
constexpr std::size_t kExtensibleFormatBytes = 40; // plain part, cbSize, valid bits, mask, sub-format
constexpr std::size_t kSubFormatAt = 24;           // the sub-format's first two bytes: its tag
constexpr uint32_t kSizeUnknown = 0xFFFFFFFF;

uint16_t Le16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Le32(const unsigned char* p)
{
    return Le16(p) | uint32_t{Le16(p + 2)} << 16;
}

bool Fail(std::string& reason, std::string text)
{
    reason = std::move(text);
    return false;
}

// A "fmt " chunk of size bytes whose header has been read.
bool ReadFormat(ByteInput& in, uint32_t size, WaveFormat& format, std::string& reason)
{
    unsigned char body[kExtensibleFormatBytes] = {};
    const std::size_t want = std::min<std::size_t>(size, sizeof body);
    if (size < kPlainFormatBytes)
        return Fail(reason, "the \"fmt \" chunk is cut short");
    if (in.ReadFull(body, want) != static_cast<long>(want) || !in.Skip(size - want + (size & 1u)))
        return Fail(reason, "the stream ends inside the \"fmt \" chunk");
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
        tag = Le16(body + kSubFormatAt);
    }
    if (tag != kFormatPcm)
        return Fail(reason, "only integer PCM samples can be read from a stream (format tag " +
                                std::to_string(tag) + ")");
    format.wFormatTag = kFormatPcm;
    if (format.nChannels == 0)
        return Fail(reason, "the format has no channels");
    if (format.wBitsPerSample == 0 || format.wBitsPerSample > 32)
        return Fail(reason, "samples of " + std::to_string(format.wBitsPerSample) + " bits cannot be read");
    return true;
}

} // namespace

bool ReadStreamWaveHeader(ByteInput& in, StreamWaveHeader& header, std::string& reason)
{
    header = StreamWaveHeader{};
    unsigned char riff[12];
    const long got = in.ReadFull(riff, sizeof riff);
    if (got < 0)
        return Fail(reason, "read error");
    if (got < static_cast<long>(sizeof riff) ||
        (std::memcmp(riff, "RIFF", 4) != 0 && std::memcmp(riff, "RF64", 4) != 0) ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return Fail(reason, "not a RIFF WAVE stream (use --raw RATE for headerless samples)");
    bool haveFormat = false;
    for (;;) {
        unsigned char chunk[8];
        const long n = in.ReadFull(chunk, sizeof chunk);
        if (n < 0)
            return Fail(reason, "read error");
        if (n < static_cast<long>(sizeof chunk))
            return Fail(reason, haveFormat ? "the stream ends before the \"data\" chunk"
                                           : "the stream ends before the \"fmt \" chunk");
        const uint32_t size = Le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (!ReadFormat(in, size, header.format, reason))
                return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return Fail(reason, "no \"fmt \" chunk before the \"data\" chunk");
            if (size != 0 && size != kSizeUnknown)
                header.dataBytes = size;
            return true;
        } else if (!in.Skip(uint64_t{size} + (size & 1u))) {
            return Fail(reason, "the stream ends inside a chunk before the data");
        }
    }
}

} // namespace sorvel::tools
