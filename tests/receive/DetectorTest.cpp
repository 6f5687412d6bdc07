// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <random>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "receive/CDtmfDetector.h"
#include "receive/ReceiveTestSupport.h"
#include "receive/ReferenceFft.h"
#include "send/ToneTable.h"
#include "shell/Settings.h"

namespace sorvel {
namespace {

using test::AddDigit;
using test::AddTones;
using test::ColTone;
using test::Fft;
using test::RecordingHost;
using test::RowTone;

using Mags = std::array<int16_t, kMagnitudeBins>;

// The values are also indexes into floors and the expected arrays, which have three entries, so
// they have to stay 0, 1 and 2.
constexpr int16_t kModes[] = {0, 1, 2};

// Bins not named stay 0 and a repeated bin keeps its last value. The bin is not range-checked, so
// it must lie below kMagnitudeBins.
Mags MagsWith(std::initializer_list<std::pair<int, int>> bins)
{
    Mags m{};
    for (const auto& [bin, value] : bins)
        m[bin] = static_cast<int16_t>(value);
    return m;
}

// GoogleTest builds a new fixture for each test, so detector state carries over only between calls
// within one test. host and tables have to stay declared before detector, which receives them in
// its constructor.
class DetectorTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(BuildToneTable().failures, 0);
    }

    // Spectrum of the first block of samples (padded with silence), then the decision.
    char Detect(const std::vector<int16_t>& samples, int16_t mode, char prev = 0)
    {
        // The spectrum comes first because it sets mag and peak, the inputs of the decision. prev
        // is the pending symbol, 0 for none, and the level the detector reports back is dropped.
        Spectrum(samples);
        detector.SetAnalysisMode(mode);
        int16_t level = -1;
        return detector.DetectSymbol(mag.data(), peak, prev, level);
    }

    int16_t Spectrum(std::vector<int16_t> samples)
    {
        // Pads the copy, not the caller's vector. Its whole length is given as the ring length
        // with the block at offset 0, so the block does not wrap.
        samples.resize(std::max<size_t>(samples.size(), kBlockSamples));
        peak = detector.ComputeSpectrum(samples.data(), static_cast<uint32_t>(samples.size()), 0, mag.data());
        return peak;
    }

    char DetectMags(const Mags& m, int16_t pk, int16_t mode, char prev = 0)
    {
        detector.SetAnalysisMode(mode);
        int16_t level = -1;
        return detector.DetectSymbol(m.data(), pk, prev, level);
    }

    RecordingHost host;
    AnalysisTables tables;
    CDtmfDetector detector{host, tables};
    Mags mag{};
    int16_t peak = 0;
};

// The transform against a direct DFT with the same rounded-pi angles: natural order, 1/n.
TEST_F(DetectorTest, FftIsTheScaledForwardDft)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-30000, 30000);
    double re[kFftSize], im[kFftSize];
    std::vector<double> x(kFftSize);
    for (int j = 0; j < kFftSize; ++j)
        re[j] = x[j] = u(rng), im[j] = 0;
    Fft(tables, re, im, kFftSize, -1.0);
    const double step = 0.0078125 * 3.14159265359; // the tables' pi/128
    for (int k = 0; k < kFftSize; ++k) {
        std::complex<double> sum = 0;
        // Taking k * m modulo 256 keeps the angle within one turn: k = 3 and m = 100 give 300,
        // which becomes 44.
        for (int m = 0; m < kFftSize; ++m)
            sum += x[m] * std::polar(1.0, -step * ((k * m) % kFftSize));
        sum /= kFftSize;
        EXPECT_NEAR(re[k], sum.real(), 1e-6) << k;
        EXPECT_NEAR(im[k], sum.imag(), 1e-6) << k;
    }
}

class DetectorInEveryMode : public DetectorTest, public ::testing::WithParamInterface<int16_t> {};

std::string ModeName(int16_t mode)
{
    return "Mode" + std::to_string(mode);
}

TEST_P(DetectorInEveryMode, EveryToneBufferGivesItsOwnCharacter)
{
    for (int k = 0; k < kDigitCount; ++k) {
        const int16_t* s = g_tone[k].Samples16();
        const std::vector<int16_t> block(s, s + kBlockSamples);
        // An accepted digit leaves a new level floor behind, which could refuse a quieter digit
        // later in the loop.
        detector.m_nLevelFloor = 0;
        EXPECT_EQ(Detect(block, GetParam()), kSymbolChars[k]) << "digit " << k;
    }
}

TEST_P(DetectorInEveryMode, FirstBlockOfDigitOne)
{
    const int16_t* s = g_tone[0].Samples16();
    const std::vector<int16_t> block(s, s + kBlockSamples);
    // The floor after a hit is a share of the two tone levels added up: 8417 + 7987 = 16404, of
    // which a sixth is 2734 for modes 0 and 1 and a twelfth is 1367 for mode 2.
    const int16_t floors[] = {2734, 2734, 1367};
    detector.m_nLevelFloor = 0;
    ASSERT_EQ(Detect(block, GetParam()), '1');
    EXPECT_EQ(peak, 33);
    // Every second sample enters 256 points, so a bin is 11025 / 512 = 21.53 Hz wide. The 701.5 Hz
    // row falls at 32.6 and the 1216 Hz column at 56.5, so each tone spreads over two bins.
    EXPECT_NEAR(mag[32], 7589, 2);
    EXPECT_NEAR(mag[33], 8417, 2);
    EXPECT_NEAR(mag[56], 7987, 2);
    EXPECT_NEAR(mag[57], 7683, 2);
    EXPECT_NEAR(detector.m_nLevelFloor, floors[GetParam()], 1);
}

TEST_F(DetectorTest, SilenceGivesNoMagnitudesAndNoSymbol)
{
    // A value that silence cannot give, so the check below shows that every bin is written, those
    // outside the analysed band too.
    mag.fill(99);
    EXPECT_EQ(Detect(std::vector<int16_t>(kBlockSamples, 0), 1), 0);
    EXPECT_EQ(peak, 0);
    for (int k = 0; k < kMagnitudeBins; ++k)
        EXPECT_EQ(mag[k], 0) << k;
}

TEST_P(DetectorInEveryMode, SingleToneIsNoSymbol)
{
    std::vector<int16_t> row, col;
    AddTones(row, {RowTone(0, 12000)}, kBlockSamples);
    AddTones(col, {ColTone(2, 12000)}, kBlockSamples);
    EXPECT_EQ(Detect(row, GetParam()), 0);
    EXPECT_EQ(Detect(col, GetParam()), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, DetectorInEveryMode, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<int16_t>& info) { return ModeName(info.param); });

// Cases on magnitudes: bins set by hand, everything else 0.
struct MagCase {
    const char* name;
    std::vector<std::pair<int, int>> bins;
    // Handed to the detector as it stands and not worked out from bins: lowBinsNotNoiseTested has
    // 9000 in bin 28 but names 32.
    int peak;
    char expected[3]; // by mode 0, 1, 2
    // With 10000 here, a pair at 4000 each is kept and one at 3999 each is refused, a limit of two
    // fifths.
    int16_t symbolLevel = 0;
};

class DetectorMagnitudes : public DetectorTest, public ::testing::WithParamInterface<MagCase> {};

TEST_P(DetectorMagnitudes, FollowTheRules)
{
    const MagCase& c = GetParam();
    Mags m{};
    for (const auto& [bin, value] : c.bins)
        m[bin] = static_cast<int16_t>(value);
    for (int16_t mode : kModes) {
        // The modes share one detector, so both values are put back before each decision;
        // otherwise a hit in one mode would leave a floor for the next.
        detector.m_nLevelFloor = 0;
        detector.m_nSymbolLevel = c.symbolLevel;
        EXPECT_EQ(DetectMags(m, static_cast<int16_t>(c.peak), mode), c.expected[mode]) << "mode " << mode;
    }
}

// Level 1, 2 and 3 in the case names are modes 0, 1 and 2. Many cases sit just at or past a limit.
// With tones of 8000 and 4000, bin 47 at 4001 exceeds a third of their sum, 4000, and fails modes
// 0 and 1; at 6001 it exceeds half the sum, 6000, and fails mode 2 as well.
INSTANTIATE_TEST_SUITE_P(
    Rules, DetectorMagnitudes,
    ::testing::Values(
        MagCase{"twistOneFifthPasses", {{32, 6000}, {61, 1200}}, 32, {'2', '2', '2'}},
        MagCase{"twistBelowOneFifthPassesOnlyLevel3", {{32, 6000}, {61, 1000}}, 32, {0, 0, '2'}},
        MagCase{"continuityRejects3999", {{32, 3999}, {61, 3999}}, 32, {0, 0, 0}, 10000},
        MagCase{"continuityKeeps4000", {{32, 4000}, {61, 4000}}, 32, {'2', '2', '2'}, 10000},
        MagCase{"peakOutsideEveryWindow", {{32, 4000}, {61, 4000}, {50, 4001}}, 50, {0, 0, 0}},
        MagCase{"peakInUpperBinOfWindow", {{33, 4000}, {62, 4000}}, 62, {'2', '2', '2'}},
        MagCase{"toneMinimumOfLevel1", {{32, 499}, {61, 1200}}, 61, {0, '2', '2'}},
        MagCase{"pairMinimumOfLevel2", {{32, 249}, {61, 250}}, 61, {0, 0, '2'}},
        MagCase{"rowNeighbourBelowAsStrong", {{31, 8000}, {32, 8000}, {61, 9000}}, 61, {0, 0, 0}},
        MagCase{"rowNeighbourAboveAsStrong", {{32, 8000}, {34, 8000}, {61, 4000}}, 32, {0, 0, 0}},
        MagCase{"rowNeighbourAboveWeaker", {{32, 8000}, {34, 7999}, {61, 4000}}, 32, {'2', '2', '2'}},
        MagCase{"colNeighbourBelowAsStrong", {{32, 8000}, {60, 4000}, {61, 4000}}, 32, {0, 0, 0}},
        MagCase{"colNeighbourAboveAsStrong", {{32, 8000}, {61, 4000}, {63, 4000}}, 32, {0, 0, 0}},
        MagCase{"betweenTones2001", {{32, 8000}, {61, 4000}, {40, 2001}}, 32, {0, '2', '2'}},
        MagCase{"betweenTones2000", {{32, 8000}, {61, 4000}, {40, 2000}}, 32, {'2', '2', '2'}},
        MagCase{"aboveColumn801", {{32, 8000}, {61, 4000}, {66, 801}}, 32, {0, '2', '2'}},
        MagCase{"aboveColumn800", {{32, 8000}, {61, 4000}, {66, 800}}, 32, {'2', '2', '2'}},
        MagCase{"fourAboveColumnNotHeld", {{32, 8000}, {61, 4000}, {65, 2999}}, 32, {'2', '2', '2'}},
        MagCase{"noiseLimitLevel2", {{32, 8000}, {61, 4000}, {47, 4001}}, 32, {0, 0, '2'}},
        MagCase{"noiseLimitLevel3", {{32, 8000}, {61, 4000}, {47, 6001}}, 32, {0, 0, 0}},
        MagCase{"lowBinsNotNoiseTested", {{32, 8000}, {61, 4000}, {28, 9000}}, 32, {'2', '2', '2'}},
        // 59 bins enter the mean: two low bins of 5000 make 169, above lo / 3 = 166 in level 2;
        // level 1 counts bins more than three below the row at half weight (84 < lo / 5 = 100).
        MagCase{"meanOfLowBins", {{32, 2000}, {61, 500}, {27, 5000}, {28, 5000}}, 32, {'2', 0, '2'}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DetectorTest, LevelFloorHoldsOnlyWithinTheBlankTime)
{
    const Mags m = MagsWith({{32, 4000}, {61, 4000}});
    for (uint32_t since : {0u, 33075u, 33076u}) {
        // 33075 is 3 * 11025, three seconds of samples, and the limit is inclusive: the floor of
        // 4001 still refuses the pair of 4000 at 33075 and no longer counts at 33076.
        detector.m_lSinceSymbol = since;
        detector.m_nLevelFloor = 4001;
        EXPECT_EQ(DetectMags(m, 32, 1), since <= 33075 ? 0 : '2') << since;
    }
    // DetectSymbol is called directly to see level, so it runs in mode 1 as left by the loop. A
    // level equal to the floor passes, and the hit then sets the floor to a sixth of the sum, 8000
    // / 6 = 1333.
    detector.m_lSinceSymbol = 0;
    detector.m_nLevelFloor = 4000;
    int16_t level = 0;
    EXPECT_EQ(detector.DetectSymbol(m.data(), 32, 0, level), '2');
    EXPECT_EQ(level, 4000);
    EXPECT_EQ(detector.m_nLevelFloor, 8000 / 6);
}

TEST_F(DetectorTest, PendingSymbolIsHeldOnItsLowerBin)
{
    // 701.5 Hz at 5000 and 935.4 Hz at 6000 compete for the row; 1216 Hz is the column.
    std::vector<int16_t> block;
    AddTones(block, {RowTone(0, 5000), RowTone(3, 6000), ColTone(0, 12000)}, kBlockSamples);
    EXPECT_EQ(Detect(block, 2), '*');
    // With '1' pending, the row is judged at bin 32 although 935.4 Hz at bin 43 is stronger. Mode
    // 2 has the looser noise limit and lets bin 43 pass; mode 1 below does not.
    EXPECT_EQ(Detect(block, 2, '1'), '1');
    EXPECT_EQ(Detect(block, 1), '*');
    EXPECT_EQ(Detect(block, 1, '1'), 0); // the 935.4 Hz row now counts as noise at bin 43
    EXPECT_GT(mag[43], (mag[32] + std::max(mag[56], mag[57])) / 3);
}

// A 1077 Hz tone of the amplitude beside a full '1': what each mode makes of it.
struct ThirdToneCase {
    int amplitude;
    char expected[3];
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ThirdToneCase; without it a failure would show raw bytes.
void PrintTo(const ThirdToneCase& c, std::ostream* os)
{
    *os << "1077 Hz at " << c.amplitude;
}

class DetectorThirdTone : public DetectorTest, public ::testing::WithParamInterface<std::tuple<ThirdToneCase, int16_t>> {};

TEST_P(DetectorThirdTone, BetweenRowAndColumn)
{
    const auto& [c, mode] = GetParam();
    std::vector<int16_t> block;
    // 1077 / 21.53 = 50.0, so the third tone sits on bin 50, where no row or column tone has its
    // window.
    AddTones(block, {RowTone(0, 12000), ColTone(0, 12000), {1077.0, double(c.amplitude)}}, kBlockSamples);
    detector.m_nLevelFloor = 0;
    EXPECT_EQ(Detect(block, mode), c.expected[mode]);
}

INSTANTIATE_TEST_SUITE_P(AmplitudesAndModes, DetectorThirdTone,
                         ::testing::Combine(::testing::Values(ThirdToneCase{6000, {0, '1', '1'}},
                                                              ThirdToneCase{8000, {0, 0, '1'}}),
                                            ::testing::ValuesIn(kModes)),
                         [](const ::testing::TestParamInfo<std::tuple<ThirdToneCase, int16_t>>& info) {
                             return "Amplitude" + std::to_string(std::get<0>(info.param).amplitude) +
                                    ModeName(std::get<1>(info.param));
                         });

TEST_F(DetectorTest, BlockWrapsAtTheEndOfTheRing)
{
    std::vector<int16_t> linear;
    AddDigit(linear, '5', 9000, kBlockSamples);
    // The same samples as a ring of 1000 whose block starts 200 before its end.
    std::vector<int16_t> ring(1000, 0);
    // The first 200 samples go to 800..999 and the other 312 to 0..311, so the block crosses the
    // end of the ring.
    for (uint32_t i = 0; i < kBlockSamples; ++i)
        ring[(800 + i) % 1000] = linear[i];
    Mags wrapped{};
    const int16_t wrappedPeak = detector.ComputeSpectrum(ring.data(), 1000, 800, wrapped.data());
    // This call fills mag, so it has to come before the comparison of the two spectra.
    EXPECT_EQ(Spectrum(linear), wrappedPeak);
    EXPECT_EQ(mag, wrapped);
    int16_t level = 0;
    EXPECT_EQ(detector.DetectSymbol(wrapped.data(), wrappedPeak, 0, level), '5');
}

TEST_F(DetectorTest, ClippingWatchLooksAtTakenSamplesBeyond32765)
{
    // Offset 101 is odd and the transform takes every second sample from 0, so even 32767 goes
    // unseen there. -32768 has no positive counterpart in 16 bits, so its case would show an
    // absolute value taken in int16_t.
    struct {
        int16_t value;
        uint32_t offset;
        bool clipped;
    } cases[] = {{32765, 100, false}, {32766, 100, true},  {-32765, 100, false},
                 {-32766, 100, true}, {32767, 101, false}, {-32768, 0, true}};
    for (const auto& c : cases) {
        std::vector<int16_t> block(kBlockSamples, 0);
        block[c.offset] = c.value;
        block[c.offset + 20] = c.value; // a second one in the same block is not looked at
        host = RecordingHost{};
        host.tick = 4242;
        // 7 differs from the host's tick of 4242, so an untouched field can be told from one that
        // was set.
        detector.m_dwClipTick = 7;
        Spectrum(block);
        EXPECT_EQ(detector.m_dwClipTick, c.clipped ? 4242u : 7u) << c.value << "@" << c.offset;
        EXPECT_EQ(host.redraws, c.clipped ? 1 : 0) << c.value << "@" << c.offset;
    }
}

TEST_F(DetectorTest, MonitorGetsTheSamplesAndTheReducedSpectrum)
{
    std::vector<int16_t> block;
    AddDigit(block, '9', 8000, kBlockSamples);
    Spectrum(block);
    EXPECT_EQ(host.waveformCalls + host.spectrumCalls, 0);

    detector.m_bMonitor = true;
    Spectrum(block);
    ASSERT_EQ(host.waveform.size(), 256u);
    for (int j = 0; j < 256; ++j)
        ASSERT_EQ(host.waveform[j], block[2 * j]) << j;
    EXPECT_EQ(host.spectrum, std::vector<int16_t>(mag.begin(), mag.end()));
    // The band ends after the last bin the detection tests: those are the levels it reduced.
    EXPECT_EQ(host.spectrumBand, (std::vector<int>{kFirstBin, kLastTestedBin + 1}));
}

TEST_F(DetectorTest, NoAnalysisLeavesTheMagnitudes)
{
    std::vector<int16_t> block;
    AddDigit(block, '9', 8000, kBlockSamples);
    block[10] = 32767;
    detector.m_bNoAnalysis = true;
    detector.m_bMonitor = true;
    host.tick = 5;
    // The spectrum has no negative magnitudes, so -3 left in every bin shows that nothing was
    // written.
    mag.fill(-3);
    EXPECT_EQ(Spectrum(block), -1);
    for (int16_t m : mag)
        ASSERT_EQ(m, -3);
    EXPECT_EQ(host.waveformCalls, 1);
    EXPECT_EQ(host.spectrumCalls, 0);
    EXPECT_EQ(detector.m_dwClipTick, 5u); // the watch runs before the switch is looked at
}

TEST_F(DetectorTest, FloorIsSubtractedUpToBin96AndPeakTakesTheLowestBin)
{
    // A broadband block: every bin 26..97 is non-zero, so the floor is too.
    std::vector<int16_t> block(kBlockSamples);
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> u(-20000, 20000);
    for (auto& s : block)
        s = static_cast<int16_t>(u(rng));
    Spectrum(block);
    // Recompute the unreduced magnitudes from the reference transform.
    double re[kFftSize], im[kFftSize];
    for (int j = 0; j < kFftSize; ++j)
        re[j] = block[2 * j] * tables.window[j], im[j] = 0;
    Fft(tables, re, im, kFftSize, -1.0);
    auto comp = [](double x) { return std::min(32767, static_cast<int>(3.0 * std::fabs(x))); };
    std::vector<int> raw(kMagnitudeBins, 0);
    int floor = 32767, best = 0, bestBin = 0;
    for (int k = kFirstBin; k <= kLastBin; ++k) {
        const int a = comp(re[k]), b = comp(im[k]);
        // The larger component plus a third of the smaller stands in for the root of the squares:
        // 4000 and 3000 give 4000 + 1000 = 5000.
        raw[k] = std::max(a, b) + std::min(a, b) / 3;
        // Bin 97 takes part in the minimum although the floor is not subtracted from it
        // afterwards.
        floor = std::min(floor, raw[k]);
        if (raw[k] > best)
            best = raw[k], bestBin = k;
    }
    // With a floor of 0 the reduced and unreduced values would be the same and the subtraction
    // would go untested.
    ASSERT_GT(floor, 0);
    EXPECT_EQ(peak, bestBin);
    for (int k = 0; k < kMagnitudeBins; ++k) {
        const int expected = k < kFirstBin || k > kLastBin ? 0 : k == kLastBin ? raw[k] : raw[k] - floor;
        EXPECT_EQ(mag[k], expected) << k;
    }
}

TEST_F(DetectorTest, FullScaleSquareWaveDoesNotWrapTheMagnitude)
{
    // A square wave at bin 40 drives both components past the cap; the sum stays at 32767.
    std::vector<int16_t> block(kBlockSamples);
    // n / 2 is an integer division, so each pair of samples shares a value and the 256 samples
    // taken hold 40 full periods. The phase of 0.6 puts strength into both the real and the
    // imaginary part.
    for (uint32_t n = 0; n < kBlockSamples; ++n)
        block[n] = std::sin(6.283185307179586 * 40 * (n / 2) / 256.0 + 0.6) >= 0 ? 32767 : -32767;
    Spectrum(block);
    EXPECT_EQ(peak, 40);
    // The uncapped sum of 32767 and its third, 10922, is 43689, which would become 43689 - 65536 =
    // -21847 in 16 bits, so a negative bin reveals a missing cap.
    for (int k = kFirstBin; k <= kLastBin; ++k)
        ASSERT_GE(mag[k], 0) << k;
}

} // namespace
} // namespace sorvel
