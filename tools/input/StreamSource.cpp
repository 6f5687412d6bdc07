#include "StreamSource.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "StreamWaveHeader.h"

namespace sorvel::tools {

namespace {
constexpr std::size_t kPieceBytes = 16 * 1024; // one read; about 0.2 s of 44100 Hz stereo
} // namespace

StreamSource::~StreamSource()
{
    if (m_bOwnsFd && m_fd >= 0)
        ::close(m_fd);
}

bool StreamSource::Open(int fd, bool ownsFd, uint32_t rawRate, std::string& reason)
{
    m_fd = fd;
    m_bOwnsFd = ownsFd;
    m_input.emplace(fd);
    if (rawRate != 0) {
        WaveFormat raw;
        raw.wFormatTag = kFormatPcm;
        raw.nChannels = 1;
        raw.nSamplesPerSec = rawRate;
        raw.wBitsPerSample = 16;
        return Start(raw, reason);
    }
    StreamWaveHeader header;
    if (!ReadStreamWaveHeader(*m_input, header, reason))
        return false;
    m_bytesLeft = header.dataBytes;
    return Start(header.format, reason);
}

bool StreamSource::Start(const WaveFormat& format, std::string& reason)
{
    AnalysisConversion plan;
    if (!PlanAnalysisConversion(format, 0, plan, reason) || !m_converter.Start(plan, false, reason))
        return false;
    m_piece.resize(std::max<std::size_t>(kPieceBytes, 2 * plan.frameBytes));
    return true;
}

bool StreamSource::NextPiece(std::vector<int16_t>& out)
{
    if (m_bFinished)
        return false;
    std::size_t want = m_piece.size() - m_held;
    if (m_bytesLeft)
        want = static_cast<std::size_t>(std::min<uint64_t>(want, *m_bytesLeft));
    const long got = want == 0 ? 0 : m_input->ReadSome(m_piece.data() + m_held, want);
    if (got <= 0) {
        if (got < 0)
            m_error = std::string("read error: ") + std::strerror(m_input->Errno());
        m_converter.Finish(out);
        m_bFinished = true;
        return got == 0;
    }
    if (m_bytesLeft)
        *m_bytesLeft -= static_cast<uint64_t>(got);
    const std::size_t bytes = m_held + static_cast<std::size_t>(got);
    const uint32_t frameBytes = m_converter.Plan().frameBytes;
    const auto frames = static_cast<uint32_t>(bytes / frameBytes);
    m_converter.Convert(m_piece.data(), frames, out);
    m_held = bytes - std::size_t{frames} * frameBytes;
    std::memmove(m_piece.data(), m_piece.data() + std::size_t{frames} * frameBytes, m_held);
    return true;
}

} // namespace sorvel::tools
