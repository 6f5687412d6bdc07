// SPDX-License-Identifier: GPL-3.0-or-later
#include "SndfileSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "SndfileOpen.h"
#include "receive/AnalysisConversion.h"

namespace sorvel::tools {

namespace {

constexpr std::size_t kPieceValues = 16384; // floats read at once, all channels together
constexpr float kFullScale = 32768.0f;      // libsndfile's floats: 1.0 is 2^15 on the 16-bit scale

// A float sample on the 16-bit scale; NaN (a hostile float file) as silence.
float Scaled(float v)
{
    return std::isnan(v) ? 0.0f : std::clamp(v * kFullScale, -32768.0f, 32767.0f);
}

// One channel as the program's reader takes a PCM sample: its top 16 bits. libsndfile's
// integers are left-aligned in 32 bits, whatever the file's sample size.
int ChannelValue(int v)
{
    return v >> 16;
}

int ChannelValue(float v)
{
    return static_cast<int>(std::floor(Scaled(v)));
}

// Samples that libsndfile decodes to integers exactly; the others (float, Vorbis...) as floats.
bool HasIntegerSamples(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW: return true;
    default: return false;
    }
}

} // namespace

SndfileSource::~SndfileSource()
{
    if (m_file)
        sf_close(m_file); // also a relay's pipe, which ends its thread
}

bool SndfileSource::Open(const std::string& path, std::string& reason)
{
    SF_INFO info{};
    m_file = OpenWithSndfile(path, info, reason);
    if (!m_file)
        return false;
    // Its end missing, a file has no length that libsndfile can find (an Ogg file cut short).
    m_bCutShort = info.frames == SF_COUNT_MAX;
    return Start(info, reason);
}

bool SndfileSource::OpenStream(int fd, std::string head, std::string& reason)
{
    SF_INFO info{};
    m_file = OpenStreamWithSndfile(fd, std::move(head), info, reason);
    return m_file && Start(info, reason);
}

bool SndfileSource::Start(const SF_INFO& info, std::string& reason)
{
    if (info.channels <= 0) {
        reason = "the format has no channels";
        return false;
    }
    const uint32_t rate = info.samplerate > 0 ? static_cast<uint32_t>(info.samplerate) : 0;
    if (!CheckSourceRate(rate, reason))
        return false;
    m_channels = info.channels;
    m_bResample = rate % kSampleRate != 0;
    m_step = m_bResample ? 1 : rate / kSampleRate;
    // A header's frame count is a claim; it only caps the rule's samples, nothing is allocated by it.
    const uint64_t frames = info.frames > 0 ? static_cast<uint64_t>(info.frames) : 0;
    m_count = info.frames >= 0 ? frames / m_step : std::numeric_limits<uint64_t>::max();
    // Floats on the scale of +-1.0, which kFullScale maps onto 16 bits.
    sf_command(m_file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    m_bIntegers = !m_bResample && HasIntegerSamples(info.format);
    const std::size_t framesPerPiece =
        std::max<std::size_t>(1, kPieceValues / static_cast<std::size_t>(m_channels));
    (m_bIntegers ? m_integers.resize(framesPerPiece * static_cast<std::size_t>(m_channels))
                 : m_frames.resize(framesPerPiece * static_cast<std::size_t>(m_channels)));
    if (m_bResample) {
        m_mixed.resize(framesPerPiece);
        // No length: the file may hold less than its header says.
        return m_resampler.Open(rate, std::nullopt, reason);
    }
    return true;
}

template <typename Value>
void SndfileSource::TakeFrames(const Value* values, sf_count_t frames, std::vector<int16_t>& out)
{
    for (sf_count_t i = 0; i < frames; ++i, ++m_frame) {
        if (m_frame % m_step != 0 || m_frame / m_step >= m_count)
            continue;
        const Value* f = values + static_cast<std::size_t>(i) * static_cast<std::size_t>(m_channels);
        // The mean of the channels, truncated toward zero as the program averages two.
        int64_t sum = 0;
        for (int c = 0; c < m_channels; ++c)
            sum += ChannelValue(f[c]);
        out.push_back(static_cast<int16_t>(sum / m_channels));
    }
}

void SndfileSource::ResampleFrames(sf_count_t frames, std::vector<int16_t>& out)
{
    for (sf_count_t i = 0; i < frames; ++i) {
        const float* f = &m_frames[static_cast<std::size_t>(i) * static_cast<std::size_t>(m_channels)];
        float sum = 0;
        for (int c = 0; c < m_channels; ++c)
            sum += Scaled(f[c]);
        m_mixed[static_cast<std::size_t>(i)] = sum / static_cast<float>(m_channels);
    }
    m_resampler.Push(m_mixed.data(), static_cast<std::size_t>(frames), out);
}

bool SndfileSource::NextPiece(std::vector<int16_t>& out)
{
    if (m_bFinished)
        return false;
    const std::size_t values = m_bIntegers ? m_integers.size() : m_frames.size();
    const auto want = static_cast<sf_count_t>(values / static_cast<std::size_t>(m_channels));
    const sf_count_t got = m_bIntegers ? sf_readf_int(m_file, m_integers.data(), want)
                                       : sf_readf_float(m_file, m_frames.data(), want);
    if (got > 0) {
        if (m_bResample)
            ResampleFrames(got, out);
        else if (m_bIntegers)
            TakeFrames(m_integers.data(), got, out);
        else
            TakeFrames(m_frames.data(), got, out);
    }
    // A decoder that lost its way may find the next frame: reading goes on while it brings any.
    if (got > 0 && got < want && sf_error(m_file) != SF_ERR_NO_ERROR && m_warning.empty()) {
        m_warning = std::string("damaged (") + sf_strerror(m_file) + ") after " + std::to_string(m_frame) + " frames";
        return true;
    }
    if (got < want) {
        // A file cut short (a recorder killed mid-call) decodes up to the damage; damage that
        // leaves nothing to read stays an error.
        if (sf_error(m_file) == SF_ERR_NO_ERROR && m_warning.empty() && m_bCutShort) {
            if (m_frame == 0)
                m_error = "cut short: its end is missing, and nothing before the cut can be read";
            else
                m_warning = "cut short: its end is missing; decoded up to the cut";
        }
        if (sf_error(m_file) != SF_ERR_NO_ERROR && m_warning.empty()) {
            const std::string what = std::string("damaged (") + sf_strerror(m_file) + ")";
            if (m_frame == 0)
                m_error = what + " before the first sample";
            else
                m_warning = what + " after " + std::to_string(m_frame) + " frames; decoded up to there";
        }
        if (m_bResample)
            m_resampler.Finish(out);
        m_bFinished = true;
        return m_error.empty();
    }
    return true;
}

} // namespace sorvel::tools
