#include "tools/input/PcmWaveFileSource.h"

#include <algorithm>

#include "receive/ReadWaveForAnalysis.h"

namespace sorvel::tools {

namespace {
constexpr uint32_t kPieceBytes = 64 * 1024; // read buffer, rounded down to whole frames
} // namespace

bool PcmWaveFileSource::Open(const std::string& path, std::string& reason)
{
    AnalysisConversion plan;
    if (!OpenWaveForAnalysis(path, m_reader, plan, reason) || !m_converter.Start(plan, true, reason))
        return false;
    m_framesLeft = plan.UsedFrames();
    m_piece.resize(std::size_t{std::max<uint32_t>(1, kPieceBytes / plan.frameBytes)} * plan.frameBytes);
    return true;
}

bool PcmWaveFileSource::NextPiece(std::vector<int16_t>& out)
{
    if (m_bFinished)
        return false;
    if (m_framesLeft == 0) {
        m_converter.Finish(out);
        m_bFinished = true;
        return true;
    }
    const uint32_t frameBytes = m_converter.Plan().frameBytes;
    const auto n = static_cast<uint32_t>(std::min<uint64_t>(m_piece.size() / frameBytes, m_framesLeft));
    if (m_reader.Read(m_piece.data(), n * frameBytes) != n * frameBytes) {
        m_error = "read error";
        return false;
    }
    m_converter.Convert(m_piece.data(), n, out);
    m_framesLeft -= n;
    return true;
}

} // namespace sorvel::tools
