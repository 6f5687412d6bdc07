// SPDX-License-Identifier: GPL-3.0-or-later
#include "StreamSource.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "StreamWaveHeader.h"

namespace sorvel::tools {

namespace {
// Turns bytes from a file descriptor into 16-bit samples, one read at a time. Open settles the
// encoding and frame size, from the header or the raw settings, and ends in Start, which readies
// the converter and the buffer; it must succeed before NextPiece is called. NextPiece reads,
// converts the whole frames and carries a part frame over to its next call. It counts m_bytesLeft
// down to find the end of a data chunk of known size, and Warning compares that with m_claimed
// once the stream has finished.
constexpr std::size_t kPieceBytes = 16 * 1024; // one read; about 0.2 s of 44100 Hz stereo
} // namespace

StreamSource::~StreamSource()
{
    if (m_bOwnsFd && m_fd >= 0)
        ::close(m_fd);
}

bool StreamSource::Open(int fd, bool ownsFd, uint32_t rawRate, const RawFormat& raw, std::string head,
                        std::string& reason)
{
    // Set before anything can fail, so the destructor closes an owned fd even when Open returns
    // false.
    m_fd = fd;
    m_bOwnsFd = ownsFd;
    m_input.emplace(fd);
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
        m_claimed = header.dataBytes;
        m_bytesLeft = header.dataBytes;
        format = header.format;
        m_encoding = header.encoding;
    }
    m_bits = format.wBitsPerSample;
    m_channels = format.nChannels;
    // Values take whole bytes: 12-bit stereo gives (12 + 7) / 8 = 2 bytes a value, 4 a frame.
    m_frameBytes = (m_bits > 8 ? (m_bits + 7u) / 8u : 1u) * m_channels;
    WaveFormat pcm = format;
    pcm.wBitsPerSample = PcmBits(m_encoding, m_bits);
    return Start(pcm, reason);
}

bool StreamSource::Start(const WaveFormat& pcm, std::string& reason)
{
    AnalysisConversion plan;
    if (!PlanAnalysisConversion(pcm, 0, plan, reason) || !m_converter.Start(plan, false, reason))
        return false;
    // Room for two frames at least: a kept part frame is shorter than one, so want reaches 0 only
    // when the data chunk is used up.
    m_piece.resize(std::max<std::size_t>(kPieceBytes, 2 * std::size_t{m_frameBytes}));
    return true;
}

std::string StreamSource::Warning() const
{
    if (!m_bTellShort || !m_bFinished || !m_claimed || !m_bytesLeft || *m_bytesLeft == 0)
        return {};
    return "cut short: the data chunk claims " + std::to_string(*m_claimed) + " bytes, the file holds " +
           std::to_string(*m_claimed - *m_bytesLeft) + "; decoded up to its last whole frame";
}

bool StreamSource::NextPiece(std::vector<int16_t>& out)
{
    if (m_bFinished)
        return false;
    std::size_t want = m_piece.size() - m_held;
    if (m_bytesLeft)
        want = static_cast<std::size_t>(std::min<uint64_t>(want, *m_bytesLeft));
    // Nothing is read past the data chunk, so chunks after it are not taken for samples.
    const long got = want == 0 ? 0 : m_input->ReadSome(m_piece.data() + m_held, want);
    if (got <= 0) {
        if (got < 0)
            m_error = std::string("read error: ") + std::strerror(m_input->Errno());
        else if (m_bTellShort && m_claimed && *m_claimed > 0 && m_bytesLeft == m_claimed)
            m_error = "cut short: the data chunk claims " + std::to_string(*m_claimed) + " bytes, the file holds none";
        m_converter.Finish(out);
        m_bFinished = true;
        return got == 0;
    }
    if (m_bytesLeft)
        *m_bytesLeft -= static_cast<uint64_t>(got);
    const std::size_t bytes = m_held + static_cast<std::size_t>(got);
    const auto frames = static_cast<uint32_t>(bytes / m_frameBytes);
    if (m_encoding == SampleEncoding::kPcm) {
        m_converter.Convert(m_piece.data(), frames, out);
    } else {
        m_pcm.clear();
        ToPcm(m_encoding, m_bits, m_piece.data(), std::size_t{frames} * m_channels, m_pcm);
        m_converter.Convert(m_pcm.data(), frames, out);
    }
    // With 4-byte frames, 10 bytes give 2 frames and leave 2 bytes, moved to the front for the
    // next read to complete.
    m_held = bytes - std::size_t{frames} * m_frameBytes;
    std::memmove(m_piece.data(), m_piece.data() + std::size_t{frames} * m_frameBytes, m_held);
    return true;
}

} // namespace sorvel::tools
