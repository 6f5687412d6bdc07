// SPDX-License-Identifier: GPL-3.0-or-later
#include "detect/Decimator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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

// One output: eight partial sums, lane j summing taps j, j + 8, ... in turn, then added in turn.
float FilterOne(const float* window, const float* taps, std::size_t tapCount)
{
    float acc[kLanes] = {};
    for (std::size_t k = 0; k < tapCount; k += kLanes)
        for (std::size_t j = 0; j < kLanes; ++j)
            acc[j] += window[k + j] * taps[k + j];
    float sum = 0.0f;
    for (float a : acc)
        sum += a;
    return sum;
}

// count outputs, windows step samples apart: FilterOne's, each rounded as there.
void FilterMany(const float* first, std::size_t step, const float* taps, std::size_t tapCount, std::size_t count,
                float* out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = FilterOne(first + i * step, taps, tapCount);
}

#if defined(__x86_64__) || defined(__i386__)
// Nothing but zeros, of either sign: looked at eight at a time, and a sounding stretch shows
// itself in its first few.
[[gnu::target("avx")]] bool OnlyZeros(const float* x, std::size_t count)
{
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256 nonzero = _mm256_cmp_ps(_mm256_loadu_ps(x + i), _mm256_setzero_ps(), _CMP_NEQ_UQ);
        if (_mm256_movemask_ps(nonzero) != 0)
            return false;
    }
    for (; i < count; ++i) {
        if (x[i] != 0.0f)
            return false;
    }
    return true;
}

// Eight outputs at a time where the processor has AVX: each output's eight partial sums in one
// register, element-wise as FilterOne, then the eight registers turned so that partial sum j of
// every output lies in one, and those added in turn. Rounded exactly as FilterOne.
[[gnu::target("avx")]] void FilterManyWide(const float* first, std::size_t step, const float* taps,
                                          std::size_t tapCount, std::size_t count, float* out)
{
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        // Windows of zeros give +0 whatever the taps: each product is a zero, and +0 plus a zero is +0.
        if (OnlyZeros(first + i * step, 7 * step + tapCount)) {
            _mm256_storeu_ps(out + i, _mm256_setzero_ps());
            continue;
        }
        __m256 acc[8];
        for (std::size_t o = 0; o < 8; ++o)
            acc[o] = _mm256_setzero_ps();
        for (std::size_t k = 0; k < tapCount; k += kLanes) {
            const __m256 t = _mm256_loadu_ps(taps + k);
            for (std::size_t o = 0; o < 8; ++o)
                acc[o] = _mm256_add_ps(acc[o], _mm256_mul_ps(_mm256_loadu_ps(first + (i + o) * step + k), t));
        }
        // 8 x 8 transpose: acc[o][j] to part[j][o].
        const __m256 a0 = _mm256_unpacklo_ps(acc[0], acc[1]), a1 = _mm256_unpackhi_ps(acc[0], acc[1]);
        const __m256 a2 = _mm256_unpacklo_ps(acc[2], acc[3]), a3 = _mm256_unpackhi_ps(acc[2], acc[3]);
        const __m256 a4 = _mm256_unpacklo_ps(acc[4], acc[5]), a5 = _mm256_unpackhi_ps(acc[4], acc[5]);
        const __m256 a6 = _mm256_unpacklo_ps(acc[6], acc[7]), a7 = _mm256_unpackhi_ps(acc[6], acc[7]);
        const __m256 b0 = _mm256_shuffle_ps(a0, a2, 0x44), b1 = _mm256_shuffle_ps(a0, a2, 0xee);
        const __m256 b2 = _mm256_shuffle_ps(a1, a3, 0x44), b3 = _mm256_shuffle_ps(a1, a3, 0xee);
        const __m256 b4 = _mm256_shuffle_ps(a4, a6, 0x44), b5 = _mm256_shuffle_ps(a4, a6, 0xee);
        const __m256 b6 = _mm256_shuffle_ps(a5, a7, 0x44), b7 = _mm256_shuffle_ps(a5, a7, 0xee);
        const __m256 part[8] = {
            _mm256_permute2f128_ps(b0, b4, 0x20), _mm256_permute2f128_ps(b1, b5, 0x20),
            _mm256_permute2f128_ps(b2, b6, 0x20), _mm256_permute2f128_ps(b3, b7, 0x20),
            _mm256_permute2f128_ps(b0, b4, 0x31), _mm256_permute2f128_ps(b1, b5, 0x31),
            _mm256_permute2f128_ps(b2, b6, 0x31), _mm256_permute2f128_ps(b3, b7, 0x31),
        };
        __m256 sum = _mm256_setzero_ps();
        for (const __m256& p : part)
            sum = _mm256_add_ps(sum, p);
        _mm256_storeu_ps(out + i, sum);
    }
    FilterMany(first + i * step, step, taps, tapCount, count - i, out + i);
}

const auto kFilterMany = __builtin_cpu_supports("avx") ? FilterManyWide : FilterMany;
#else
constexpr auto kFilterMany = FilterMany;
#endif

} // namespace

Decimator::Decimator(uint32_t inputRate)
    : m_inputRate(inputRate),
      m_factor(std::max<uint32_t>(1, static_cast<uint32_t>(inputRate / kMinOutputRate)))
{
    if (m_factor > 1)
        m_taps = DesignTaps(inputRate, m_factor, m_delay);
    else
        m_taps = {1.0f};
    m_buffer.assign(2 * (m_taps.size() - 1), 0.0f);
}

std::size_t Decimator::Process(const float* in, std::size_t count, float* out)
{
    const std::size_t taps = m_taps.size();
    if (taps == 1) {
        std::copy(in, in + count, out);
        return count;
    }
    // Windows that start in the history read it from the buffer, followed there by the input's
    // first samples; the others lie wholly in the input and are read where they are.
    const std::size_t history = taps - 1;
    float* buffer = m_buffer.data();
    const std::size_t head = std::min(count, history);
    std::copy(in, in + head, buffer + history);
    // The window of an output ends at the input sample that completes a group of Factor().
    const std::size_t start = m_factor - 1 - m_phase;
    const std::size_t produced = start < count ? (count - 1 - start) / m_factor + 1 : 0;
    const std::size_t inBuffer = start < history ? std::min(produced, (history - start + m_factor - 1) / m_factor) : 0;
    kFilterMany(buffer + start, m_factor, m_taps.data(), taps, inBuffer, out);
    if (produced > inBuffer)
        kFilterMany(in + (start + inBuffer * m_factor - history), m_factor, m_taps.data(), taps, produced - inBuffer,
                    out + inBuffer);
    m_phase = static_cast<uint32_t>((m_phase + count) % m_factor);
    if (count >= history)
        std::copy(in + count - history, in + count, buffer);
    else
        std::copy(buffer + count, buffer + count + history, buffer);
    return produced;
}

} // namespace sorvel
