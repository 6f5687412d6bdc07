#include "SndfileFrameSource.h"

#include <cmath>

#include "SndfileOpen.h"
#include "receive/AnalysisConversion.h"

namespace sorvel::tools {

SndfileFrameSource::~SndfileFrameSource()
{
    if (m_file)
        sf_close(m_file);
}

bool SndfileFrameSource::Open(const std::string& path, std::string& reason)
{
    SF_INFO info{};
    m_file = OpenWithSndfile(path, info, reason);
    if (!m_file)
        return false;
    if (info.channels <= 0) {
        reason = "the format has no channels";
        return false;
    }
    const uint32_t rate = info.samplerate > 0 ? static_cast<uint32_t>(info.samplerate) : 0;
    if (!CheckSourceRate(rate, reason))
        return false;
    m_rate = rate;
    m_channels = static_cast<unsigned>(info.channels);
    sf_command(m_file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    return true;
}

long SndfileFrameSource::Read(float* out, std::size_t maxFrames)
{
    const sf_count_t got = sf_readf_float(m_file, out, static_cast<sf_count_t>(maxFrames));
    if (got <= 0) {
        if (sf_error(m_file) != SF_ERR_NO_ERROR) {
            m_error = std::string("damaged file (") + sf_strerror(m_file) + ")";
            return -1;
        }
        return 0;
    }
    // A hostile float file's NaN and infinities as silence: they would poison every filter.
    const std::size_t values = static_cast<std::size_t>(got) * m_channels;
    for (std::size_t i = 0; i < values; ++i) {
        if (!std::isfinite(out[i]))
            out[i] = 0.0f;
    }
    return static_cast<long>(got);
}

} // namespace sorvel::tools
