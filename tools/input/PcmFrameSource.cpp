// SPDX-License-Identifier: GPL-3.0-or-later
#include "PcmFrameSource.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "PcmFloat.h"
#include "StreamWaveHeader.h"
#include "receive/AnalysisConversion.h"
#include "receive/ReadWaveForAnalysis.h"

namespace sorvel::tools {

namespace {
// Hands out whole PCM frames from a WAVE file or a descriptor, as floats or 16-bit integers.
// OpenFile or OpenStream must succeed first, as they set the sizes that the reads divide by. Read
// and Read16 both go through ReadFrames, which takes bytes from ReadBytes, passes on whole frames
// and keeps a part frame at the front of m_piece for the next call. m_frameBytes counts bytes as
// the input stores them, m_sampleBytes those of one value once it is PCM.
constexpr std::size_t kPieceBytes = 64 * 1024;
} // namespace

// OpenStream stores the descriptor before anything can fail, so an owned one is closed here after
// a failed open too.
PcmFrameSource::~PcmFrameSource()
{
    if (m_bOwnsFd && m_fd >= 0)
        ::close(m_fd);
}

bool PcmFrameSource::OpenFile(const std::string& path, std::string& reason)
{
    AnalysisConversion plan;
    if (!OpenWaveForAnalysis(path, m_reader, plan, reason))
        return false;
    m_rate = plan.rate;
    m_sampleBytes = plan.sampleBytes;
    m_frameBytes = plan.frameBytes;
    // A frame of 6 bytes with 3-byte samples gives 2 channels.
    m_channels = plan.frameBytes / plan.sampleBytes;
    // Widened before the multiplication, so the product is formed in 64 bits.
    m_bytesLeft = uint64_t{plan.frames} * plan.frameBytes;
    m_b16Bit = m_encoding == SampleEncoding::kPcm && m_sampleBytes == 2;
    // The most whole frames that fit, but at least one: 6-byte frames give 10922 of them, 65532
    // bytes.
    m_piece.resize(std::max<std::size_t>(kPieceBytes / m_frameBytes, 1) * m_frameBytes);
    return true;
}

bool PcmFrameSource::OpenStream(int fd, bool ownsFd, uint32_t rawRate, const RawFormat& raw, std::string head,
                                std::string& reason)
{
    m_fd = fd;
    m_bOwnsFd = ownsFd;
    m_input.emplace(fd);
    // The bytes taken to recognise the format go back first, so the header reader, or the raw
    // samples, start at the stream's first byte.
    m_input->PutBack(std::move(head));
    WaveFormat format;
    if (rawRate != 0) {
        format.wFormatTag = kFormatPcm;
        format.nChannels = raw.channels;
        format.nSamplesPerSec = rawRate;
        format.wBitsPerSample = raw.bits;
        m_encoding = raw.encoding;
    } else {
        StreamWaveHeader header;
        if (!ReadStreamWaveHeader(*m_input, header, reason))
            return false;
        // m_claimed stays as it is while ReadBytes lowers m_bytesLeft; their difference is what
        // the stream has delivered.
        m_claimed = header.dataBytes;
        m_bytesLeft = header.dataBytes;
        format = header.format;
        m_encoding = header.encoding;
    }
    m_bits = format.wBitsPerSample;
    // The plan is made for the values after ToPcm, while m_bits keeps the width they have in the
    // stream.
    WaveFormat pcm = format;
    pcm.wBitsPerSample = PcmBits(m_encoding, m_bits);
    if (!Start(pcm, reason))
        return false;
    // Read as the stream holds them; converted to PCM piece by piece.
    m_frameBytes = (m_bits > 8 ? (m_bits + 7u) / 8u : 1u) * m_channels;
    m_b16Bit = m_encoding == SampleEncoding::kPcm && m_sampleBytes == 2;
    // Sized again, since a stored frame can differ in size from the planned one that Start used.
    m_piece.resize(std::max<std::size_t>(kPieceBytes / 4, 2 * std::size_t{m_frameBytes}));
    return true;
}

bool PcmFrameSource::Start(const WaveFormat& format, std::string& reason)
{
    // The same checks as the program's conversion makes, so both detectors refuse alike.
    AnalysisConversion plan;
    if (!PlanAnalysisConversion(format, 0, plan, reason))
        return false;
    m_rate = plan.rate;
    m_sampleBytes = plan.sampleBytes;
    m_frameBytes = plan.frameBytes;
    m_channels = format.nChannels;
    // Each piece is what one read brings, so a code can be decoded while the stream still runs.
    m_piece.resize(std::max<std::size_t>(kPieceBytes / 4, 2 * std::size_t{m_frameBytes}));
    return true;
}

// Never goes past the data chunk when its size is known, so chunks after it are not taken for
// samples. A 0 means either that the chunk is used up or that the stream ended; ReadFrames tells
// them apart by m_bytesLeft.
long PcmFrameSource::ReadBytes(uint8_t* out, std::size_t n)
{
    if (m_bytesLeft)
        n = static_cast<std::size_t>(std::min<uint64_t>(n, *m_bytesLeft));
    if (n == 0)
        return 0;
    long got = 0;
    if (m_input) {
        got = m_input->ReadSome(out, n);
        if (got < 0)
            m_error = std::string("read error: ") + std::strerror(m_input->Errno());
    } else {
        const auto want = static_cast<uint32_t>(std::min<std::size_t>(n, UINT32_MAX));
        // A file read is all or nothing: a short count is an error here, whereas a stream may
        // bring less.
        got = m_reader.Read(out, want) == want ? static_cast<long>(want) : -1;
        if (got < 0)
            m_error = "read error";
    }
    if (got > 0 && m_bytesLeft)
        *m_bytesLeft -= static_cast<uint64_t>(got);
    return got;
}

long PcmFrameSource::Read(float* out, std::size_t maxFrames)
{
    return ReadFrames(maxFrames, nullptr, [&](const uint8_t* bytes, std::size_t values) {
        if (m_encoding == SampleEncoding::kPcm) {
            PcmToFloat(bytes, m_sampleBytes, values, out);
        } else {
            m_pcm.clear();
            ToPcm(m_encoding, m_bits, bytes, values, m_pcm);
            PcmToFloat(m_pcm.data(), m_sampleBytes, values, out);
        }
    });
}

long PcmFrameSource::Read16(int16_t* out, std::size_t maxFrames)
{
    if (!m_b16Bit)
        return FrameSource::Read16(out, maxFrames);
    // On a little-endian machine the file's bytes are the values: read into out itself.
    uint8_t* const asRead = std::endian::native == std::endian::little ? reinterpret_cast<uint8_t*>(out) : nullptr;
    return ReadFrames(maxFrames, asRead, [&](const uint8_t* bytes, std::size_t values) { Pcm16ToInt16(bytes, values, out); });
}

// Repeats until one whole frame is there, the input ends or a read fails. With 4-byte frames, a
// read of 10 bytes yields 2 frames and holds 2 bytes; the next read is placed behind those 2.
template <class Convert> long PcmFrameSource::ReadFrames(std::size_t maxFrames, uint8_t* asRead, Convert convert)
{
    for (;;) {
        // Into the piece when part of a frame waits there, or the bytes need converting.
        const bool direct = asRead && m_held == 0;
        uint8_t* const into = direct ? asRead : m_piece.data();
        const std::size_t held = direct ? 0 : m_held;
        // The held part is always shorter than a frame, so a request for one frame or more leaves
        // room for at least one byte.
        const std::size_t room = direct ? maxFrames * m_frameBytes : std::min(m_piece.size(), maxFrames * m_frameBytes) - held;
        const long got = ReadBytes(into + held, room);
        if (got == 0 && m_bTellShort && m_claimed && m_bytesLeft && *m_bytesLeft > 0) {
            // Nothing delivered is an error, a part only a warning: with 1000 bytes claimed and
            // 400 left, the warning says the file holds 600, and the 0 below ends the input.
            if (*m_bytesLeft == *m_claimed) {
                m_error = "cut short: the data chunk claims " + std::to_string(*m_claimed) + " bytes, the file holds none";
                return -1;
            }
            m_warning = "cut short: the data chunk claims " + std::to_string(*m_claimed) + " bytes, the file holds " +
                        std::to_string(*m_claimed - *m_bytesLeft) + "; decoded up to its last whole frame";
        }
        if (got <= 0)
            return got; // a part frame at the end is dropped, as the program's reader drops it
        const std::size_t bytes = held + static_cast<std::size_t>(got);
        const std::size_t frames = bytes / m_frameBytes;
        if (!direct)
            convert(m_piece.data(), frames * m_channels);
        m_held = bytes - frames * m_frameBytes;
        // Source and target can overlap within the piece, hence memmove. After a direct read it
        // carries the tail from the caller's buffer into the piece, which makes the next read go
        // there too.
        std::memmove(m_piece.data(), into + frames * m_frameBytes, m_held);
        if (frames > 0)
            return static_cast<long>(frames);
    }
}

} // namespace sorvel::tools
