// SPDX-License-Identifier: GPL-3.0-or-later
#include "receive/AnalysisConverter.h"

#include <limits>
#include <optional>

namespace sorvel {

// Converts a file or stream piece by piece, either by thinning or through the resampler. Start
// must come first, then Convert for consecutive pieces, since m_frame and the resampler carry the
// position across calls; Finish ends the input.
bool AnalysisConverter::Start(const AnalysisConversion& plan, bool knownLength, std::string& reason)
{
    m_plan = plan;
    m_bKnownLength = knownLength;
    m_frame = 0;
    if (!knownLength)
        m_plan.count = std::numeric_limits<uint32_t>::max();
    if (!m_plan.resample)
        return true;
    std::optional<uint64_t> length;
    if (knownLength)
        length = plan.count;
    return m_resampler.Open(plan.rate, length, reason);
}

void AnalysisConverter::Convert(const uint8_t* frames, uint32_t frameCount, std::vector<int16_t>& out)
{
    if (m_plan.resample) {
        m_mixed.resize(frameCount);
        MixAnalysisFrames(m_plan, frames, frameCount, m_mixed.data());
        m_resampler.Push(m_mixed.data(), frameCount, out);
        return;
    }
    const std::size_t at = out.size();
    // One more than the quotient covers a piece that begins on a taken frame: 5 frames with step 4
    // take frames 0 and 4. The next line trims the excess.
    out.resize(at + frameCount / m_plan.step + 1);
    out.resize(at + ConvertAnalysisFrames(m_plan, frames, m_frame, frameCount, out.data() + at));
    m_frame += frameCount;
    // A stream only needs the phase of the step; so its frame number never reaches the count.
    if (!m_bKnownLength)
        m_frame %= m_plan.step;
}

void AnalysisConverter::Finish(std::vector<int16_t>& out)
{
    if (m_plan.resample)
        m_resampler.Finish(out);
}

} // namespace sorvel
