// SPDX-License-Identifier: GPL-3.0-or-later
// The detector's cut-down transform against the plain radix-2 transform, bit for bit, on many
// random blocks of every kind of sound, through the whole spectrum step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "receive/CBlockTransform.h"
#include "receive/CDtmfDetector.h"
#include "receive/ReceiveTestSupport.h"
#include "receive/ReferenceFft.h"

namespace sorvel {
namespace {

// The spectrum step written out plainly with the reference transform.
int16_t ReferenceSpectrum(const AnalysisTables& tables, const int16_t* ring, uint32_t ringLen, uint32_t start, int16_t* mag)
{
    double re[kFftSize], im[kFftSize];
    for (int j = 0; j < kFftSize; ++j) {
        // One subtraction is enough to wrap, provided start lies inside the ring and the ring
        // holds at least a block, as 2 * j is at most 510. With a ring of 1000 and start 800, j =
        // 100 gives 1000 and so 0.
        uint32_t p = start + 2 * j;
        if (p >= ringLen)
            p -= ringLen;
        re[j] = ring[p] * tables.window[j];
        im[j] = 0.0;
    }
    test::Fft(tables, re, im, kFftSize, -1.0);
    auto component = [](double x) {
        const double a = 3.0 * std::fabs(x);
        return a > 32767 ? 32767 : static_cast<int>(a);
    };
    int16_t peak = 0, best = 0, floor = 32767;
    for (int k = 0; k < kMagnitudeBins; ++k) {
        if (k < kFirstBin || k > kLastBin) {
            mag[k] = 0;
            continue;
        }
        const int a = component(re[k]), b = component(im[k]);
        // Each component is capped at 32767, but with a third of the other added the sum can pass
        // it, so it is capped again before it is narrowed.
        mag[k] = static_cast<int16_t>(std::min(32767, std::max(a, b) + std::min(a, b) / 3));
        // Strictly greater, so equal bins leave the lowest as peak, and an all-zero band leaves 0.
        if (mag[k] > best)
            best = mag[k], peak = static_cast<int16_t>(k);
        floor = std::min(floor, mag[k]);
    }
    // The floor is the minimum up to kLastBin, so no difference is negative. Bins after
    // kLastTestedBin keep their full value.
    for (int k = kFirstBin; k <= kLastTestedBin; ++k)
        mag[k] = static_cast<int16_t>(mag[k] - floor);
    return peak;
}

// Make and the tests draw from the same rng, so one draw more or fewer changes the blocks that
// come after it.
class TransformCorpus : public ::testing::Test {
  protected:
    // One kind of block: fills 512 samples.
    void Make(int kind, std::vector<int16_t>& s)
    {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        // The exponent is uniform, so quiet blocks are as frequent as loud ones: about half lie
        // below 10^2.3, roughly 200. Values beyond the 16-bit range are clipped by clamp.
        const double amp = std::pow(10.0, 4.6 * unit(rng)); // 1 .. 40000
        auto clamp = [](double v) {
            return static_cast<int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
        };
        switch (kind) {
        case 0: // noise
            for (auto& v : s)
                v = clamp((2 * unit(rng) - 1) * amp);
            break;
        case 1: { // a few sines anywhere in the band and beyond
            const int n = 1 + static_cast<int>(unit(rng) * 4);
            std::vector<double> f(n), a(n), ph(n);
            // Dividing amp by n keeps the sum of the sines within amp.
            for (int i = 0; i < n; ++i)
                f[i] = 200 + unit(rng) * 5000, a[i] = amp / n, ph[i] = unit(rng) * 6.283;
            for (std::size_t t = 0; t < s.size(); ++t) {
                double v = 0;
                for (int i = 0; i < n; ++i)
                    v += a[i] * std::sin(6.283185307179586 * f[i] * t / 11025.0 + ph[i]);
                s[t] = clamp(v);
            }
            break;
        }
        case 2: // sparse impulses in silence
            std::fill(s.begin(), s.end(), 0);
            for (int i = 0; i < 1 + static_cast<int>(unit(rng) * 6); ++i)
                s[static_cast<std::size_t>(unit(rng) * 511)] = clamp((2 * unit(rng) - 1) * amp);
            break;
        case 3: // steps, squares and constants, the exactly representable cases
            for (std::size_t t = 0; t < s.size(); ++t) {
                const int period = 2 + static_cast<int>(unit(rng) * 40);
                s[t] = clamp(((t / period) % 2 ? amp : -amp) * (kind == 3 ? 1 : 0));
            }
            break;
        default: { // DTMF-like pairs with a little noise
            // The ranges 690..950 and 1200..1660 Hz cover the row and column frequencies, and half
            // the amplitude for each tone keeps the pair within amp.
            const double r = 690 + unit(rng) * 260, c = 1200 + unit(rng) * 460;
            for (std::size_t t = 0; t < s.size(); ++t)
                s[t] = clamp(amp / 2 *
                                 (std::sin(6.283185307179586 * r * t / 11025.0) +
                                  std::sin(6.283185307179586 * c * t / 11025.0)) +
                             (2 * unit(rng) - 1) * amp / 50);
        }
        }
    }

    // random_seed() is 0 unless GoogleTest shuffles, so plain runs repeat the same blocks and a
    // shuffled run can be repeated with its seed.
    std::mt19937_64 rng{20240611u + static_cast<unsigned>(::testing::UnitTest::GetInstance()->random_seed())};
    test::RecordingHost host;
    AnalysisTables tables;
};

TEST_F(TransformCorpus, TransformIsBitForBitTheRadix2Transform)
{
    CBlockTransform transform(tables);
    std::vector<int16_t> s(kBlockSamples);
    for (int n = 0; n < 20000; ++n) {
        Make(n % 5, s);
        double x[kFftSize], re[kFftSize], im[kFftSize], bandRe[kBandBins], bandIm[kBandBins];
        for (int j = 0; j < kFftSize; ++j)
            x[j] = re[j] = s[2 * j] * tables.window[j], im[j] = 0;
        transform.Transform(x, bandRe, bandIm);
        test::Fft(tables, re, im, kFftSize, -1.0);
        for (int b = 0; b < kBandBins; ++b) {
            // The reference divides by 256 and the cut-down transform does not. Scaling by a power
            // of two loses no bits here, so multiplying back allows a comparison without
            // tolerance.
            ASSERT_EQ(bandRe[b], re[kFirstBin + b] * kFftSize) << "block " << n << " bin " << kFirstBin + b;
            ASSERT_EQ(bandIm[b], im[kFirstBin + b] * kFftSize) << "block " << n << " bin " << kFirstBin + b;
        }
    }
}

TEST_F(TransformCorpus, SpectrumIsBitForBitThePlainOne)
{
    CDtmfDetector detector(host, tables);
    std::uniform_int_distribution<uint32_t> pick(0, 1u << 30);
    std::vector<int16_t> s(kBlockSamples);
    std::vector<int16_t> ring;
    for (int n = 0; n < 30000; ++n) {
        Make(n % 5, s);
        // Put the block into a ring at a random place, wrapping about half the time.
        const uint32_t ringLen = kBlockSamples + pick(rng) % 3000;
        const uint32_t start = pick(rng) % ringLen;
        // The filler changes with n, so reading a sample outside the block is likely to change the
        // spectrum and show up as a mismatch.
        ring.assign(ringLen, static_cast<int16_t>(n * 7919));
        for (uint32_t i = 0; i < kBlockSamples; ++i)
            ring[(start + i) % ringLen] = s[i];
        int16_t want[kMagnitudeBins], got[kMagnitudeBins];
        const int16_t wantPeak = ReferenceSpectrum(tables, ring.data(), ringLen, start, want);
        const int16_t gotPeak = detector.ComputeSpectrum(ring.data(), ringLen, start, got);
        ASSERT_EQ(gotPeak, wantPeak) << "block " << n;
        // Compares the whole array, the cleared bins outside the band included.
        ASSERT_TRUE(std::equal(want, want + kMagnitudeBins, got)) << "block " << n;
    }
}

} // namespace
} // namespace sorvel
