// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramChannelDecoder.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "shell/Settings.h"

namespace sorvel::tools {

namespace {

// Converts one channel to 16-bit samples at kSampleRate and passes them to the analysis piece by
// piece. Both Feed overloads append to m_samples, either through the resampler or by keeping every
// m_step-th sample, and Analyse empties it into the analysis. Start comes before them, since it
// opens the resampler, and End comes last.
constexpr float kFullScale = 32768.0f; // floats of 1.0 on the program's 16-bit scale

// A sample as the program's reader takes it: its top 16 bits.
int16_t ProgramSample(float v)
{
    // floor takes -0.5 on the 16-bit scale to -1, not 0; the clamp brings 1.0, which scales to
    // 32768, down to 32767.
    return static_cast<int16_t>(std::clamp(std::floor(v * kFullScale), -32768.0f, 32767.0f));
}

} // namespace

// A rate of 44100 gives m_step 4 and no resampling; 48000 is no multiple of 11025 and goes through
// the resampler.
ProgramChannelDecoder::ProgramChannelDecoder(uint32_t rate, const DecodeOptions& options, unsigned channel,
                                             CodeCollector::Sink sink)
    : m_rate(rate), m_bResample(rate % kSampleRate != 0), m_step(m_bResample ? 1 : rate / kSampleRate),
      m_analysis(
          options,
          [channel, sink = std::move(sink)](FoundCode found) {
              found.channel = channel;
              sink(std::move(found));
          })
{
}

bool ProgramChannelDecoder::Start(std::string& error)
{
    if (!m_analysis.Ready()) {
        error = "the sample buffer does not fit in memory";
        return false;
    }
    return !m_bResample || m_resampler.Open(m_rate, std::nullopt, error);
}

void ProgramChannelDecoder::Feed(const float* samples, std::size_t count)
{
    if (m_bResample) {
        m_scaled.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            m_scaled[i] = std::clamp(samples[i] * kFullScale, -32768.0f, 32767.0f);
        m_resampler.Push(m_scaled.data(), count, m_samples);
    } else {
        // m_phase carries over between calls: with m_step 4, a piece of 6 samples keeps numbers 0
        // and 4 and leaves phase 2, so the next piece starts with its number 2.
        for (std::size_t i = 0; i < count; ++i, m_phase = (m_phase + 1) % m_step) {
            if (m_phase == 0)
                m_samples.push_back(ProgramSample(samples[i]));
        }
    }
    Analyse();
}

// 16-bit samples are on the program's scale already: what the floats' conversion gives back.
void ProgramChannelDecoder::Feed(const int16_t* samples, std::size_t count)
{
    if (m_bResample) {
        m_scaled.assign(samples, samples + count);
        m_resampler.Push(m_scaled.data(), count, m_samples);
    } else {
        for (std::size_t i = 0; i < count; ++i, m_phase = (m_phase + 1) % m_step) {
            if (m_phase == 0)
                m_samples.push_back(samples[i]);
        }
    }
    Analyse();
}

void ProgramChannelDecoder::Analyse()
{
    m_analysis.Write(m_samples.data(), m_samples.size());
    m_samples.clear();
}

void ProgramChannelDecoder::End()
{
    if (m_bResample) {
        // What the resampler still holds has to reach the analysis before that is ended.
        m_resampler.Finish(m_samples);
        Analyse();
    }
    m_analysis.End();
}

} // namespace sorvel::tools
