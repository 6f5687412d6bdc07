// SPDX-License-Identifier: GPL-3.0-or-later
#include "detect/Decimator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sorvel {
namespace {

constexpr double kPassEdgeHz = 2000.0;  // above the highest tone, with its offset
constexpr double kStopGainDb = 60.0;    // what folds back onto the tones is this far down
constexpr double kMinOutputRate = 8000; // one factor per input rate: output from 8000 to 16000 Hz
constexpr std::size_t kLanes = 8;       // partial sums the dot product keeps, so it vectorises

double BesselI0(double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 50 && term > 1e-12 * sum; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

// Kaiser-windowed sinc: flat to the pass edge, kStopGainDb down from where a tone's alias would
// land (output rate minus the pass edge).
std::vector<float> DesignTaps(uint32_t inputRate, uint32_t factor, double& delay)
{
    const double outRate = static_cast<double>(inputRate) / factor;
    const double transition = (outRate - kPassEdgeHz) - kPassEdgeHz;
    const double beta = 0.1102 * (kStopGainDb - 8.7);
    const double width = 2.0 * std::numbers::pi * transition / inputRate;
    std::size_t count = static_cast<std::size_t>(std::ceil((kStopGainDb - 8.0) / (2.285 * width))) + 1;
    count |= 1;                                        // odd: the delay is a whole number of samples
    const double cutoff = (outRate / 2.0) / inputRate; // cycles per input sample
    const double centre = (static_cast<double>(count) - 1.0) / 2.0;
    std::vector<double> taps(count);
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) - centre;
        const double sinc =
            t == 0.0 ? 2.0 * cutoff : std::sin(2.0 * std::numbers::pi * cutoff * t) / (std::numbers::pi * t);
        const double r = t / centre;
        const double window = BesselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / BesselI0(beta);
        taps[i] = sinc * window;
        sum += taps[i];
    }
    // Padded with zeros on the oldest side to whole lanes of the dot product.
    std::vector<float> out((count + kLanes - 1) / kLanes * kLanes, 0.0f);
    const std::size_t pad = out.size() - count;
    for (std::size_t i = 0; i < count; ++i)
        out[pad + i] = static_cast<float>(taps[i] / sum); // symmetric; unity gain at 0 Hz
    delay = centre;
    return out;
}

} // namespace

Decimator::Decimator(uint32_t inputRate)
    : m_inputRate(inputRate),
      m_factor(std::max<uint32_t>(1, static_cast<uint32_t>(inputRate / kMinOutputRate)))
{
    if (m_factor > 1)
        m_taps = DesignTaps(inputRate, m_factor, m_delay);
    else
        m_taps = {1.0f};
    m_buffer.assign(m_taps.size() - 1 + kMaxBlock, 0.0f);
}

std::size_t Decimator::Process(const float* in, std::size_t count, float* out)
{
    const std::size_t taps = m_taps.size();
    if (taps == 1) {
        std::copy(in, in + count, out);
        return count;
    }
    float* buffer = m_buffer.data();
    std::copy(in, in + count, buffer + taps - 1);
    std::size_t produced = 0;
    // The window of an output ends at the input sample that completes a group of Factor().
    for (std::size_t i = m_factor - 1 - m_phase; i < count; i += m_factor) {
        const float* window = buffer + i;
        float acc[kLanes] = {};
        for (std::size_t k = 0; k < taps; k += kLanes)
            for (std::size_t j = 0; j < kLanes; ++j)
                acc[j] += window[k + j] * m_taps[k + j];
        float sum = 0.0f;
        for (float a : acc)
            sum += a;
        out[produced++] = sum;
    }
    m_phase = static_cast<uint32_t>((m_phase + count) % m_factor);
    std::copy(buffer + count, buffer + count + taps - 1, buffer);
    return produced;
}

} // namespace sorvel
