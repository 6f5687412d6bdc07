// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Goertzel filters on the eight keypad tones over consecutive half blocks. Each half's result is
// the complex DFT value referred to the half's first sample, so two halves join into a full block
// and the phase step from one half to the next measures a tone's frequency offset.

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>

#include "detect/DtmfTones.h"

namespace sorvel {

struct HalfSpectrum {
    std::array<std::complex<float>, kToneCount> bin; // sum of x[n] e^{-jwn} over the half
    float energy = 0.0f;                             // sum of x[n]^2 over the half
    uint64_t index = 0;                              // halves since the start
};

class ToneBank {
  public:
    ToneBank(double rate, uint32_t halfLength);

    uint32_t HalfLength() const { return m_half; }
    // Phase step e^{-jwH} of tone k over one half.
    std::complex<float> HalfStep(std::size_t k) const { return m_halfStep[k]; }

    // Writes the halves that count more samples complete to out, at most count / HalfLength() + 1;
    // returns how many.
    std::size_t Process(const float* samples, std::size_t count, HalfSpectrum* out);

    // The turn of tone k's value from one half to the next, its expected phase step taken out:
    // cur * conj(prev) * HalfStep(k), written out with std::complex's roundings but without its
    // check for NaN, which finite bins never need.
    std::complex<float> Turn(const HalfSpectrum& prev, const HalfSpectrum& cur, std::size_t k) const
    {
        const float ar = cur.bin[k].real(), ai = cur.bin[k].imag();
        const float br = prev.bin[k].real(), bi = prev.bin[k].imag();
        const float pr = ar * br + ai * bi, pi = ai * br - ar * bi;
        const float cr = m_halfStepRe[k], ci = m_halfStepIm[k];
        return {pr * cr - pi * ci, pr * ci + pi * cr};
    }

    // |X|^2 of each tone over the full block that a half and the next one make: the first
    // half's value plus the second's times HalfStep, in float, squared in double.
    void BlockPower(const HalfSpectrum& first, const HalfSpectrum& second,
                    std::array<double, kToneCount>& power) const;

  private:
    void StepPairs(const float* first, const float* second, std::size_t pairs);
    void StepOne(float x);
    std::size_t WholeHalvesAtOnce() const;
    void WholeHalves(const float* samples, HalfSpectrum* out);
    void FilterWholeHalves(const float* samples, HalfSpectrum* out) const; // all but the indices
    void FinishHalf(HalfSpectrum& out);

    uint32_t m_half;
    std::array<float, kToneCount> m_coef{};                   // 2 cos w
    std::array<float, kToneCount> m_coefSquaredLess1{};       // 4 cos^2 w - 1, for two samples a step
    std::array<std::complex<float>, kToneCount> m_endTurn{};  // e^{-jw(H-1)}
    std::array<std::complex<float>, kToneCount> m_lastStep{}; // e^{-jw(H-1)} e^{-jw}
    std::array<std::complex<float>, kToneCount> m_halfStep{};
    std::array<float, kToneCount> m_halfStepRe{}, m_halfStepIm{}; // the same, apart for the vectoriser
    std::array<float, 4 * kToneCount> m_turnParts{};              // m_endTurn's and m_lastStep's, apart
    // What whole halves of samples that are all +0 give, as the filters would compute it.
    std::array<std::complex<float>, kToneCount> m_silentBin{};
    float m_silentEnergy = 0.0f;
    std::array<float, kToneCount> m_s1{};
    std::array<float, kToneCount> m_s2{};
    float m_energy = 0.0f;    // of the first samples of pairs and of lone samples
    float m_energyOdd = 0.0f; // of the second samples of pairs
    std::array<float, 1> m_pending{};
    bool m_havePending = false;
    uint32_t m_filled = 0;
    uint64_t m_index = 0;
};

} // namespace sorvel
