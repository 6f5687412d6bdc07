#include "detect/ToneBank.h"

#include <cmath>
#include <cstring>
#include <numbers>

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
    }
}

// Samples go in pairs from the start of each half (a half of odd length ends with one alone), a
// pair cut by the end of a call waits for its second sample: the sums come out the same however
// the input is cut.
void ToneBank::Process(const float* samples, std::size_t count, const HalfSink& sink)
{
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
        } else if (m_filled == 0 && count >= 2 * std::size_t{m_half}) {
            TwoWholeHalves(samples, sink);
            samples += 2 * std::size_t{m_half};
            count -= 2 * std::size_t{m_half};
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
            FinishHalf(sink);
    }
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

// Four tones side by side. Element-wise operations, each rounded as the scalar one is.
using Lanes = float __attribute__((vector_size(16)));
constexpr std::size_t kLanes = 4;
constexpr std::size_t kGroups = kToneCount / kLanes;
static_assert(kToneCount % kLanes == 0);

struct Chains {
    Lanes s1[kGroups]{};
    Lanes s2[kGroups]{};

    void Pair(float x0, float x1, const Lanes* c, const Lanes* c2)
    {
        for (std::size_t g = 0; g < kGroups; ++g) {
            const Lanes a = x0 + c[g] * s1[g] - s2[g];
            const Lanes b = (x1 + c[g] * x0) + (c2[g] * s1[g] - c[g] * s2[g]);
            s2[g] = a;
            s1[g] = b;
        }
    }

    void One(float x, const Lanes* c)
    {
        for (std::size_t g = 0; g < kGroups; ++g) {
            const Lanes a = x + c[g] * s1[g] - s2[g];
            s2[g] = s1[g];
            s1[g] = a;
        }
    }

    void Store(std::array<float, kToneCount>& t1, std::array<float, kToneCount>& t2) const
    {
        std::memcpy(t1.data(), s1, sizeof s1);
        std::memcpy(t2.data(), s2, sizeof s2);
    }
};

} // namespace

// Two halves at once: their recurrences do not depend on each other, so the two chains of
// dependent steps overlap. Each half's sums are formed in the same order and with the same
// operations as StepPairs and StepOne form them, so the results are the same to the bit.
void ToneBank::TwoWholeHalves(const float* samples, const HalfSink& sink)
{
    Lanes c[kGroups], c2[kGroups];
    std::memcpy(c, m_coef.data(), sizeof c);
    std::memcpy(c2, m_coefSquaredLess1.data(), sizeof c2);
    const float* p = samples;
    const float* q = samples + m_half;
    Chains first, second;
    const std::size_t pairs = m_half / 2;
    for (std::size_t i = 0; i < pairs; ++i) {
        first.Pair(p[2 * i], p[2 * i + 1], c, c2);
        second.Pair(q[2 * i], q[2 * i + 1], c, c2);
    }
    if (m_half % 2 != 0) {
        first.One(p[m_half - 1], c);
        second.One(q[m_half - 1], c);
    }
    // The energies in a loop of their own: in the one above they would not stay in registers.
    float pEven = 0.0f, pOdd = 0.0f, qEven = 0.0f, qOdd = 0.0f;
    for (std::size_t i = 0; i < pairs; ++i) {
        pEven += p[2 * i] * p[2 * i];
        pOdd += p[2 * i + 1] * p[2 * i + 1];
        qEven += q[2 * i] * q[2 * i];
        qOdd += q[2 * i + 1] * q[2 * i + 1];
    }
    if (m_half % 2 != 0) {
        pEven += p[m_half - 1] * p[m_half - 1];
        qEven += q[m_half - 1] * q[m_half - 1];
    }
    std::array<float, kToneCount> s1, s2;
    first.Store(s1, s2);
    Emit(s1, s2, pEven + pOdd, sink);
    second.Store(s1, s2);
    Emit(s1, s2, qEven + qOdd, sink);
}

void ToneBank::FinishHalf(const HalfSink& sink)
{
    const std::array<float, kToneCount> s1 = m_s1, s2 = m_s2;
    const float energy = m_energy + m_energyOdd;
    m_s1 = {};
    m_s2 = {};
    m_energy = 0.0f;
    m_energyOdd = 0.0f;
    m_filled = 0;
    Emit(s1, s2, energy, sink);
}

void ToneBank::Emit(const std::array<float, kToneCount>& s1, const std::array<float, kToneCount>& s2, float energy,
                    const HalfSink& sink)
{
    HalfSpectrum half;
    for (std::size_t k = 0; k < kToneCount; ++k)
        half.bin[k] = m_endTurn[k] * s1[k] - m_lastStep[k] * s2[k];
    half.energy = energy;
    half.index = m_index++;
    sink(half);
}

} // namespace sorvel
