// SPDX-License-Identifier: GPL-3.0-or-later
#include "PcmWaveFileSource.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "receive/ReadWaveForAnalysis.h"

namespace sorvel::tools {

namespace {
// Converts a PCM WAVE file for the analysis, one piece per NextPiece call. Open plans the
// conversion and, when resampling, may start a thread that reads ahead. The bytes come through
// ReadData either way, called by that thread or by NextPiece itself. Once the frames are used up,
// one last call collects what the converter's Finish puts out.
constexpr uint32_t kPieceBytes = 64 * 1024;   // read buffer, rounded down to whole frames
constexpr uint32_t kAheadBytes = 1024 * 1024; // a piece read ahead, likewise
} // namespace

PcmWaveFileSource::~PcmWaveFileSource()
{
    m_ahead.reset(); // its thread reads through m_reader
}

bool PcmWaveFileSource::Open(const std::string& path, bool readAhead, std::string& reason)
{
    AnalysisConversion plan;
    if (!OpenWaveForAnalysis(path, m_reader, plan, reason) || !m_converter.Start(plan, true, reason))
        return false;
    m_framesLeft = plan.UsedFrames();
    // The same data counted twice: ReadData lowers the bytes and NextPiece the frames, so reading
    // can run ahead of converting.
    m_bytesLeft = m_framesLeft * plan.frameBytes;
    m_piece.resize(std::size_t{std::max<uint32_t>(1, kPieceBytes / plan.frameBytes)} * plan.frameBytes);
    if (readAhead && plan.resample) {
        const std::size_t frames = std::max<uint32_t>(1, kAheadBytes / plan.frameBytes);
        // Comes last because ReadData, run by the reading thread, needs m_reader and m_bytesLeft
        // already set.
        try {
            m_ahead = std::make_unique<ReadAhead>(
                [this](uint8_t* out, std::size_t max) { return ReadData(out, max); }, plan.frameBytes,
                frames);
        } catch (const std::system_error&) {
            // No thread to spare: read on this one.
        }
    }
    return true;
}

long PcmWaveFileSource::ReadData(uint8_t* out, std::size_t max)
{
    const auto n = static_cast<uint32_t>(std::min<uint64_t>({max, m_bytesLeft, UINT32_MAX}));
    if (n == 0)
        return 0;
    if (m_reader.Read(out, n) != n) {
        m_error = "read error";
        return -1;
    }
    m_bytesLeft -= n;
    return static_cast<long>(n);
}

bool PcmWaveFileSource::NextPiece(std::vector<int16_t>& out)
{
    if (m_bFinished)
        return false;
    // A file without usable frames comes here on its first call. m_bFinished makes later calls
    // return false, so Finish runs once.
    if (m_framesLeft == 0) {
        m_converter.Finish(out);
        m_bFinished = true;
        return true;
    }
    const uint32_t frameBytes = m_converter.Plan().frameBytes;
    if (m_ahead) {
        // Converted where the reading thread put the bytes; its pieces hold whole frames.
        const uint8_t* at = nullptr;
        const long got = m_ahead->Take(at, m_piece.size());
        // Frames are still due at this point, so even a 0 counts as a failure; a reason set by
        // ReadData is kept.
        if (got <= 0) {
            if (m_error.empty())
                m_error = "read error";
            return false;
        }
        const uint32_t n = static_cast<uint32_t>(got) / frameBytes;
        m_converter.Convert(at, n, out);
        m_framesLeft -= n;
        return true;
    }
    // With 2-byte frames a piece holds 32768 of them, so 40000 frames come as 32768 and then 7232.
    const auto n = static_cast<uint32_t>(std::min<uint64_t>(m_piece.size() / frameBytes, m_framesLeft));
    if (ReadData(m_piece.data(), std::size_t{n} * frameBytes) !=
        static_cast<long>(std::size_t{n} * frameBytes)) {
        m_error = "read error";
        return false;
    }
    m_converter.Convert(m_piece.data(), n, out);
    m_framesLeft -= n;
    return true;
}

} // namespace sorvel::tools
