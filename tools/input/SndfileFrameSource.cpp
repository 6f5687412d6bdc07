// SPDX-License-Identifier: GPL-3.0-or-later
#include "SndfileFrameSource.h"

#include <cmath>

#include "SndfileOpen.h"
#include "receive/AnalysisConversion.h"

namespace sorvel::tools {

SndfileFrameSource::~SndfileFrameSource()
{
    if (m_file)
        sf_close(m_file); // also a relay's pipe, which ends its thread
}

bool SndfileFrameSource::Open(const std::string& path, std::string& reason)
{
    SF_INFO info{};
    m_file = OpenWithSndfile(path, info, reason);
    if (!m_file)
        return false;
    // Its end missing, a file has no length that libsndfile can find (an Ogg file cut short).
    m_bCutShort = info.frames == SF_COUNT_MAX;
    m_bEmpty = info.frames == 0;
    return Start(info, reason);
}

bool SndfileFrameSource::OpenStream(int fd, std::string head, std::string& reason)
{
    SF_INFO info{};
    m_file = OpenStreamWithSndfile(fd, std::move(head), info, reason);
    return m_file && Start(info, reason);
}

bool SndfileFrameSource::Start(const SF_INFO& info, std::string& reason)
{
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
    const sf_count_t got = m_bDamaged ? 0 : sf_readf_float(m_file, out, static_cast<sf_count_t>(maxFrames));
    if (got <= 0) {
        // A file cut short (a recorder killed mid-call) decodes up to the damage; damage that
        // leaves nothing to read stays an error.
        const bool failed = !m_bDamaged && sf_error(m_file) != SF_ERR_NO_ERROR;
        if (m_frames == 0 && (failed || m_bCutShort)) {
            m_error = failed ? std::string("damaged file (") + sf_strerror(m_file) + ")"
                             : "cut short: its end is missing, and nothing before the cut can be read";
            return -1;
        }
        if (failed)
            m_warning = std::string("damaged (") + sf_strerror(m_file) + ") after " +
                        std::to_string(static_cast<double>(m_frames) / m_rate).substr(0, 6) + " s; decoded up to there";
        else if (m_bCutShort && m_warning.empty())
            m_warning = "cut short: its end is missing; decoded up to the cut";
        m_bDamaged = true;
        return 0;
    }
    // A decoder that lost its way mid-read has still handed over what it had.
    if (sf_error(m_file) != SF_ERR_NO_ERROR && m_warning.empty()) {
        m_warning = std::string("damaged (") + sf_strerror(m_file) + ") after " +
                    std::to_string(static_cast<double>(m_frames + static_cast<uint64_t>(got)) / m_rate).substr(0, 6) +
                    " s; decoded up to there";
        m_bDamaged = true;
    }
    m_frames += static_cast<uint64_t>(got);
    // A hostile float file's NaN and infinities as silence: they would poison every filter.
    const std::size_t values = static_cast<std::size_t>(got) * m_channels;
    for (std::size_t i = 0; i < values; ++i) {
        if (!std::isfinite(out[i]))
            out[i] = 0.0f;
    }
    return static_cast<long>(got);
}

} // namespace sorvel::tools
