// SPDX-License-Identifier: GPL-3.0-or-later
#include "detect/ToneBank.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace sorvel {

ToneBank::ToneBank(double rate, uint32_t halfLength) : m_half(halfLength)
{
    for (std::size_t k = 0; k < kToneCount; ++k) {
        const double w = 2.0 * std::numbers::pi * kToneHz[k] / rate;
        m_coef[k] = static_cast<float>(2.0 * std::cos(w));
        m_coefSquaredLess1[k] = static_cast<float>(4.0 * std::cos(w) * std::cos(w) - 1.0);
        m_endTurn[k] = std::polar(1.0f, static_cast<float>(-w * (halfLength - 1)));
        m_lastStep[k] = std::polar(1.0f, static_cast<float>(-w * halfLength));
        m_halfStep[k] = m_lastStep[k];
        m_halfStepRe[k] = m_halfStep[k].real();
        m_halfStepIm[k] = m_halfStep[k].imag();
        m_turnParts[k] = m_endTurn[k].real();
        m_turnParts[kToneCount + k] = m_endTurn[k].imag();
        m_turnParts[2 * kToneCount + k] = m_lastStep[k].real();
        m_turnParts[3 * kToneCount + k] = m_lastStep[k].imag();
    }
    // The filters on digital silence, once: a run of it then costs a look at its samples.
    const std::vector<float> silence(WholeHalvesAtOnce() * m_half, 0.0f);
    std::array<HalfSpectrum, 4> halves;
    FilterWholeHalves(silence.data(), halves.data());
    m_silentBin = halves[0].bin;
    m_silentEnergy = halves[0].energy;
}

// The complex product written out: the same roundings as std::complex's, without its check for
// NaN, which finite bins never need and which keeps the tones from going side by side.
void ToneBank::BlockPower(const HalfSpectrum& first, const HalfSpectrum& second,
                          std::array<double, kToneCount>& power) const
{
    for (std::size_t k = 0; k < kToneCount; ++k) {
        const float re = second.bin[k].real(), im = second.bin[k].imag();
        const float fullRe = first.bin[k].real() + (m_halfStepRe[k] * re - m_halfStepIm[k] * im);
        const float fullIm = first.bin[k].imag() + (m_halfStepRe[k] * im + m_halfStepIm[k] * re);
        power[k] = static_cast<double>(fullRe) * fullRe + static_cast<double>(fullIm) * fullIm;
    }
}

// Samples go in pairs from the start of each half (a half of odd length ends with one alone), a
// pair cut by the end of a call waits for its second sample: the sums come out the same however
// the input is cut.
std::size_t ToneBank::Process(const float* samples, std::size_t count, HalfSpectrum* out)
{
    HalfSpectrum* const first = out;
    while (count > 0) {
        if (m_havePending) {
            StepPairs(m_pending.data(), samples, 1);
            m_havePending = false;
            ++samples;
            --count;
            m_filled += 2;
        } else if (m_half - m_filled == 1) {
            StepOne(*samples);
            ++samples;
            --count;
            ++m_filled;
        } else if (m_filled == 0 && count >= WholeHalvesAtOnce() * m_half) {
            WholeHalves(samples, out);
            out += WholeHalvesAtOnce();
            samples += WholeHalvesAtOnce() * m_half;
            count -= WholeHalvesAtOnce() * m_half;
            continue;
        } else {
            const std::size_t n = std::min<std::size_t>(count, m_half - m_filled);
            const std::size_t paired = n & ~std::size_t{1};
            StepPairs(samples, samples + 1, paired / 2);
            m_filled += static_cast<uint32_t>(paired);
            samples += paired;
            count -= paired;
            if (paired < n && m_filled + 1 < m_half) { // the first of a pair, at the end of the input
                m_pending[0] = *samples;
                m_havePending = true;
                ++samples;
                --count;
            }
        }
        if (m_filled == m_half)
            FinishHalf(*out++);
    }
    return static_cast<std::size_t>(out - first);
}

// pairs pairs of samples: first[2i] and second[2i].
void ToneBank::StepPairs(const float* first, const float* second, std::size_t pairs)
{
    // Locals, so the eight recurrences stay in registers side by side. The second sample of a pair
    // is computed from the same state as the first, which halves the chain of dependent steps.
    std::array<float, kToneCount> s1 = m_s1, s2 = m_s2;
    const std::array<float, kToneCount> c = m_coef, c2 = m_coefSquaredLess1;
    float energy = m_energy, energyOdd = m_energyOdd;
    for (std::size_t i = 0; i < pairs; ++i) {
        const float x0 = first[2 * i], x1 = second[2 * i];
        energy += x0 * x0;
        energyOdd += x1 * x1;
        for (std::size_t k = 0; k < kToneCount; ++k) {
            const float a = x0 + c[k] * s1[k] - s2[k];
            const float b = (x1 + c[k] * x0) + (c2[k] * s1[k] - c[k] * s2[k]);
            s2[k] = a;
            s1[k] = b;
        }
    }
    m_s1 = s1;
    m_s2 = s2;
    m_energy = energy;
    m_energyOdd = energyOdd;
}

void ToneBank::StepOne(float x)
{
    m_energy += x * x;
    for (std::size_t k = 0; k < kToneCount; ++k) {
        const float s0 = x + m_coef[k] * m_s1[k] - m_s2[k];
        m_s2[k] = m_s1[k];
        m_s1[k] = s0;
    }
}

namespace {

// Tones side by side: four in the SSE registers every x86-64 has, all eight where the processor
// has AVX. Element-wise operations, each rounded as the scalar one is, so both give the same bits.
using Lanes4 = float __attribute__((vector_size(16)));
using Lanes8 = float __attribute__((vector_size(32)));

// Goertzel sums of Halves consecutive halves side by side: their recurrences do not depend on
// each other, so the chains of dependent steps overlap. The steps are StepPairs' and StepOne's,
// the bins Emit's: turns holds the real parts of the end turns, their imaginary parts, and the
// same of the last steps. bins gets each half's bins in turn (as std::complex lays them out),
// energy each half's energy.
template <class Lanes, std::size_t Halves>
[[gnu::always_inline]] inline void WholeHalves(const float* x, std::size_t half, const float* coef,
                                               const float* coef2, const float* turns, float* bins, float* energy)
{
    constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(float);
    constexpr std::size_t kGroups = kToneCount / kLanes;
    static_assert(kGroups * sizeof(Lanes) == kToneCount * sizeof(float));
    Lanes c[kGroups], c2[kGroups];
    std::memcpy(c, coef, sizeof c);
    std::memcpy(c2, coef2, sizeof c2);
    // Zeroed one by one: zeroing the arrays whole becomes a slow string store before every call.
    Lanes s1[Halves][kGroups], s2[Halves][kGroups];
    for (std::size_t h = 0; h < Halves; ++h) {
        for (std::size_t g = 0; g < kGroups; ++g)
            s1[h][g] = s2[h][g] = Lanes{};
    }
    const std::size_t pairs = half / 2;
    for (std::size_t i = 0; i < pairs; ++i) {
        for (std::size_t h = 0; h < Halves; ++h) {
            const float x0 = x[h * half + 2 * i], x1 = x[h * half + 2 * i + 1];
            for (std::size_t g = 0; g < kGroups; ++g) {
                const Lanes a = x0 + c[g] * s1[h][g] - s2[h][g];
                const Lanes b = (x1 + c[g] * x0) + (c2[g] * s1[h][g] - c[g] * s2[h][g]);
                s2[h][g] = a;
                s1[h][g] = b;
            }
        }
    }
    if (half % 2 != 0) {
        for (std::size_t h = 0; h < Halves; ++h) {
            const float x0 = x[h * half + half - 1];
            for (std::size_t g = 0; g < kGroups; ++g) {
                const Lanes a = x0 + c[g] * s1[h][g] - s2[h][g];
                s2[h][g] = s1[h][g];
                s1[h][g] = a;
            }
        }
    }
    Lanes endRe[kGroups], endIm[kGroups], lastRe[kGroups], lastIm[kGroups];
    std::memcpy(endRe, turns, sizeof endRe);
    std::memcpy(endIm, turns + kToneCount, sizeof endIm);
    std::memcpy(lastRe, turns + 2 * kToneCount, sizeof lastRe);
    std::memcpy(lastIm, turns + 3 * kToneCount, sizeof lastIm);
    for (std::size_t h = 0; h < Halves; ++h) {
        for (std::size_t g = 0; g < kGroups; ++g) {
            const Lanes re = endRe[g] * s1[h][g] - lastRe[g] * s2[h][g];
            const Lanes im = endIm[g] * s1[h][g] - lastIm[g] * s2[h][g];
            float* out = bins + 2 * (h * kToneCount + g * kLanes);
            for (std::size_t k = 0; k < kLanes; ++k) {
                out[2 * k] = re[k];
                out[2 * k + 1] = im[k];
            }
        }
    }
    // The energies in a loop of their own: beside the filters they would not stay in registers.
    // One lane for each half's even and each half's odd samples, each summed in turn as alone.
    static_assert(sizeof(Lanes) == 2 * Halves * sizeof(float));
    Lanes sums{};
    for (std::size_t i = 0; i < pairs; ++i) {
        float pair[2 * Halves];
        for (std::size_t h = 0; h < Halves; ++h)
            std::memcpy(pair + 2 * h, x + h * half + 2 * i, 2 * sizeof(float));
        Lanes v;
        std::memcpy(&v, pair, sizeof v);
        sums += v * v;
    }
    float e[2 * Halves];
    for (std::size_t k = 0; k < 2 * Halves; ++k)
        e[k] = sums[k];
    for (std::size_t h = 0; h < Halves; ++h) {
        if (half % 2 != 0)
            e[2 * h] += x[h * half + half - 1] * x[h * half + half - 1];
        energy[h] = e[2 * h] + e[2 * h + 1];
    }
}

void TwoHalvesNarrow(const float* x, std::size_t half, const float* coef, const float* coef2, const float* turns,
                     float* bins, float* energy)
{
    WholeHalves<Lanes4, 2>(x, half, coef, coef2, turns, bins, energy);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx")]] void FourHalvesWide(const float* x, std::size_t half, const float* coef, const float* coef2,
                                          const float* turns, float* bins, float* energy)
{
    WholeHalves<Lanes8, 4>(x, half, coef, coef2, turns, bins, energy);
}

const bool kHaveAvx = __builtin_cpu_supports("avx");
#else
constexpr auto FourHalvesWide = TwoHalvesNarrow; // never called: no AVX here
constexpr bool kHaveAvx = false;
#endif

// Every sample +0 (as 16-bit zeros become): -0 would round some sums otherwise. Looked at 32 at
// a time, which vectorises, as a sounding half shows itself in its first few.
bool IsDigitalSilence(const float* samples, std::size_t count)
{
    constexpr std::size_t kStride = 32;
    uint32_t any = 0;
    std::size_t i = 0;
    for (; i + kStride <= count && any == 0; i += kStride) {
        uint32_t bits[kStride];
        std::memcpy(bits, samples + i, sizeof bits);
        for (uint32_t b : bits)
            any |= b;
    }
    for (; i < count && any == 0; ++i) {
        uint32_t bits;
        std::memcpy(&bits, samples + i, sizeof bits);
        any |= bits;
    }
    return any == 0;
}

} // namespace

std::size_t ToneBank::WholeHalvesAtOnce() const
{
    return kHaveAvx ? 4 : 2;
}

void ToneBank::WholeHalves(const float* samples, HalfSpectrum* out)
{
    if (IsDigitalSilence(samples, WholeHalvesAtOnce() * m_half)) {
        for (std::size_t h = 0; h < WholeHalvesAtOnce(); ++h) {
            out[h].bin = m_silentBin;
            out[h].energy = m_silentEnergy;
            out[h].index = m_index++;
        }
        return;
    }
    FilterWholeHalves(samples, out);
    for (std::size_t h = 0; h < WholeHalvesAtOnce(); ++h)
        out[h].index = m_index++;
}

void ToneBank::FilterWholeHalves(const float* samples, HalfSpectrum* out) const
{
    std::array<float, 4 * 2 * kToneCount> bins;
    std::array<float, 4> energy;
    (kHaveAvx ? FourHalvesWide : TwoHalvesNarrow)(samples, m_half, m_coef.data(), m_coefSquaredLess1.data(),
                                                  m_turnParts.data(), bins.data(), energy.data());
    for (std::size_t h = 0; h < WholeHalvesAtOnce(); ++h) {
        const float* bin = bins.data() + 2 * h * kToneCount;
        for (std::size_t k = 0; k < kToneCount; ++k)
            out[h].bin[k] = {bin[2 * k], bin[2 * k + 1]};
        out[h].energy = energy[h];
    }
}

void ToneBank::FinishHalf(HalfSpectrum& out)
{
    for (std::size_t k = 0; k < kToneCount; ++k)
        out.bin[k] = m_endTurn[k] * m_s1[k] - m_lastStep[k] * m_s2[k];
    out.energy = m_energy + m_energyOdd;
    out.index = m_index++;
    m_s1 = {};
    m_s2 = {};
    m_energy = 0.0f;
    m_energyOdd = 0.0f;
    m_filled = 0;
}

} // namespace sorvel
