// SPDX-License-Identifier: GPL-3.0-or-later
#include "receive/CDtmfDetector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "receive/BlockLoop.h"
#include "send/Symbols.h"

namespace sorvel {

namespace {

constexpr double kInverseSize = 1.0 / kFftSize; // 2^-8: multiplying by it is exact

// 3 x |component / 256| on the 16-bit scale: capped, otherwise truncated toward zero. The
// component comes undivided; scaling by a power of two commutes with the rounding.
inline int ScaledComponent(double x)
{
    return static_cast<int>(std::min(3.0 * std::fabs(x) * kInverseSize, double{kMagnitudeCap}));
}

// max + min/3 approximates 3 x |X|; a capped pair can pass 16 bits, so it is capped too.
SORVEL_BLOCK_LOOP void BandMagnitudes(const double* __restrict re, const double* __restrict im,
                                      int16_t* __restrict mag)
{
    for (int b = 0; b < kBandBins; ++b) {
        const int x = ScaledComponent(re[b]);
        const int y = ScaledComponent(im[b]);
        mag[b] = static_cast<int16_t>(std::min(std::max(x, y) + std::min(x, y) / 3, kMagnitudeCap));
    }
}

using Lanes16 = int16_t __attribute__((vector_size(16)));
static_assert(kDecimate == 2, "the vector path takes the even lanes");

// n samples, every second one of the available ones from `from`; in vectors while they last.
SORVEL_BLOCK_LOOP void TakeEverySecond(const int16_t* __restrict from, uint32_t available, int n,
                                       int16_t* __restrict to)
{
    int j = 0;
    for (; j + 8 <= n && 2u * j + 16 <= available; j += 8) {
        Lanes16 a, b;
        std::memcpy(&a, from + 2 * j, sizeof a);
        std::memcpy(&b, from + 2 * j + 8, sizeof b);
        const Lanes16 even = __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14);
        std::memcpy(to + j, &even, sizeof even);
    }
    for (; j < n; ++j)
        to[j] = from[kDecimate * j];
}

SORVEL_BLOCK_LOOP bool HasClipped(const int16_t* __restrict s)
{
    int lowest = 0, highest = 0;
    for (int j = 0; j < kFftSize; ++j) {
        lowest = std::min<int>(lowest, s[j]);
        highest = std::max<int>(highest, s[j]);
    }
    return highest > kClipLimit || lowest < -kClipLimit;
}

SORVEL_BLOCK_LOOP void ApplyWindow(const int16_t* __restrict s, const double* __restrict window,
                                   double* __restrict x)
{
    for (int j = 0; j < kFftSize; ++j)
        x[j] = s[j] * window[j];
}

// The lowest bin of the largest magnitude above 0 (0 when none), and the smallest magnitude.
SORVEL_BLOCK_LOOP int16_t PeakAndFloor(const int16_t* __restrict band, int16_t& floor)
{
    int16_t best = 0;
    int16_t least = kMagnitudeCap;
    for (int b = 0; b < kBandBins; ++b) {
        best = std::max(best, band[b]);
        least = std::min(least, band[b]);
    }
    floor = least;
    if (best == 0)
        return 0;
    int b = 0;
    while (band[b] != best)
        ++b;
    return static_cast<int16_t>(kFirstBin + b);
}

struct PurityLimits {
    int rb, cb;         // lower bins of the row and column tone
    int rowMax, colMax; // their magnitudes
    int noiseLimit;     // (hi + lo) / nNoiseDiv, above the lowest row bin
    int lowestRowBin;
    int betweenLimit; // "ﾚﾍﾞﾙ1": lo / 2 between the tones
    int aboveLimit;   // "ﾚﾍﾞﾙ1": lo / 5 more than 4 bins above the column
    bool strict;      // "ﾚﾍﾞﾙ1"
};

// The spectral purity rules over bins kFirstBin..kLastTestedBin, and the sum and count of the
// bins away from the tones for the mean. Every rule that fails rejects the block and nothing
// else happens before the verdict, so all bins are simply looked at.
SORVEL_BLOCK_LOOP bool SpectrumIsClean(const int16_t* __restrict mag, const PurityLimits& l, int32_t& sum,
                                       int32_t& count)
{
    // Flags as integers, so that the loop can run in vector lanes.
    int32_t bad = 0, s = 0, c = 0;
    const int32_t strict = l.strict ? 1 : 0;
    for (int i = kFirstBin; i <= kLastTestedBin; ++i) {
        const int32_t m = mag[i];
        const int32_t nearRow = (i >= l.rb - 2) & (i <= l.rb + 3);
        const int32_t nearCol = (i >= l.cb - 2) & (i <= l.cb + 3);
        const int32_t away = 1 - (nearRow | nearCol);
        // Each tone must peak inside its own two-bin window.
        bad |= ((i == l.rb - 1) | (i == l.rb + 2)) & (m >= l.rowMax);
        bad |= ((i == l.cb - 1) | (i == l.cb + 2)) & (m >= l.colMax);
        bad |= away & (i > l.lowestRowBin) & (m > l.noiseLimit);
        const int32_t between = (i > l.rb + 3) & (i <= l.cb - 3);
        bad |= away & strict & between & (m > l.betweenLimit);
        bad |= away & strict & (1 - between) & (i > l.cb + 4) & (m > l.aboveLimit);
        const int32_t halved = strict & (i < l.rb - 3);
        s += away * (halved ? m / 2 : m);
        c += away;
    }
    sum = s;
    count = c;
    return !bad;
}

bool InWindow(int peak, int bin)
{
    return peak == bin || peak == bin + 1;
}

} // namespace

CDtmfDetector::CDtmfDetector(DetectorHost& host, const AnalysisTables& tables)
    : m_host(host), m_tables(tables), m_params(AnalysisParamsForMode(1)), m_transform(tables)
{
}

void CDtmfDetector::SetAnalysisMode(int16_t mode)
{
    m_nMode = mode;
    m_params = AnalysisParamsForMode(mode);
}

int16_t CDtmfDetector::ComputeSpectrum(const int16_t* ring, uint32_t ringLen, uint32_t start, int16_t* mag)
{
    // Every second sample; the block wraps at most once, so it is read in two straight runs.
    const uint32_t beforeWrap = ringLen - start;
    const int straight = static_cast<int>(std::min<uint32_t>(kFftSize, beforeWrap / 2 + (beforeWrap & 1)));
    TakeEverySecond(ring + start, std::min(beforeWrap, kBlockSamples), straight, m_taken);
    if (straight < kFftSize) {
        const uint32_t taken = kDecimate * static_cast<uint32_t>(straight);
        TakeEverySecond(ring + (start + taken - ringLen), kBlockSamples - taken, kFftSize - straight,
                        m_taken + straight);
    }
    // One clipped sample is enough: the watch looks no further in the block.
    if (HasClipped(m_taken)) {
        m_dwClipTick = m_host.TickCount();
        m_host.UpdateReceiveStatus(false);
    }
    if (m_bMonitor) {
        std::copy(m_taken, m_taken + kFftSize, m_x);
        m_host.ShowWaveform(m_x, kFftSize);
    }
    if (m_bNoAnalysis)
        return -1;

    ApplyWindow(m_taken, m_tables.window, m_x);
    m_transform.Transform(m_x, m_bandRe, m_bandIm);

    std::fill(mag, mag + kFirstBin, int16_t{0});
    std::fill(mag + kLastBin + 1, mag + kMagnitudeBins, int16_t{0});
    BandMagnitudes(m_bandRe, m_bandIm, mag + kFirstBin);
    int16_t floor = 0;
    const int16_t peak = PeakAndFloor(mag + kFirstBin, floor);
    for (int k = kFirstBin; k <= kLastTestedBin; ++k)
        mag[k] = static_cast<int16_t>(mag[k] - floor);

    // The monitor shows the bins the detection looks at, reduced by the floor as it sees them.
    if (m_bMonitor)
        m_host.ShowSpectrum(mag, kFirstBin, kLastTestedBin + 1);
    return peak;
}

char CDtmfDetector::DetectSymbol(const int16_t* mag, int16_t peak, char prevChar, int16_t& level)
{
    const int16_t* rowBin = m_tables.rowBin;
    const int16_t* colBin = m_tables.colBin;
    int rowMax = 0, colMax = 0;
    int row = -1, col = -1;
    for (int i = 0; i < 4; ++i) {
        const int r = std::max(mag[rowBin[i]], mag[rowBin[i] + 1]);
        if (r > rowMax) {
            rowMax = r;
            row = i;
        }
        const int c = std::max(mag[colBin[i]], mag[colBin[i] + 1]);
        if (c > colMax) {
            colMax = c;
            col = i;
        }
    }

    bool candidate = false;
    for (int i = 0; i < 4; ++i)
        candidate = candidate || InWindow(peak, rowBin[i]) || InWindow(peak, colBin[i]);
    candidate = candidate && row >= 0 && col >= 0;
    if (rowMax < m_params.nToneMin || colMax < m_params.nToneMin || rowMax + colMax < m_params.nPairMin)
        candidate = false;

    // A tone of the pending symbol that is still nearly as strong keeps that symbol, so a
    // louder neighbour cannot switch the character mid-tone.
    const int16_t prev = prevChar != 0 ? SymbolIndex(prevChar) : int16_t{-1};
    if (prev >= 0 && prev < kDigitCount) {
        const int pr = prev / 4;
        const int pc = prev % 4;
        if (pr != row && mag[rowBin[pr]] > rowMax - rowMax / 4) {
            row = pr;
            rowMax = mag[rowBin[pr]];
        }
        if (pc != col && mag[colBin[pc]] > colMax - colMax / 4) {
            col = pc;
            colMax = mag[colBin[pc]];
        }
    }
    if (!candidate)
        return 0;

    const int lo = std::min(rowMax, colMax);
    const int hi = std::max(rowMax, colMax);
    if (hi / m_params.nTwistDiv > lo)
        return 0;
    if (2 * m_nSymbolLevel / 5 > hi)
        return 0;

    const bool strict = m_nMode == 0;
    const int rb = rowBin[row];
    const int cb = colBin[col];
    const PurityLimits limits{rb,          cb,     rowMax, colMax, (hi + lo) / m_params.nNoiseDiv,
                              rowBin[0], lo / 2, lo / 5, strict};
    int32_t sum = 0;
    int32_t count = 0;
    if (!SpectrumIsClean(mag, limits, sum, count))
        return 0;
    const int32_t mean = sum / count;
    if (mean > hi / m_params.nMeanDivHigh || mean > lo / m_params.nMeanDivLow)
        return 0;
    if (m_lSinceSymbol <= m_lBlankSamples && m_nLevelFloor > hi)
        return 0;

    m_nLevelFloor = static_cast<int16_t>((hi + lo) / (2 * m_params.nFloorDiv));
    level = static_cast<int16_t>(hi);
    return SymbolChar(4 * row + col);
}

} // namespace sorvel
