#include "receive/CDtmfDetector.h"

#include <algorithm>
#include <cmath>

#include "send/Symbols.h"
#include "send/ToneTable.h"

namespace sorvel {

namespace {

constexpr double kInverseSize = 1.0 / kFftSize; // 2^-8: multiplying by it is exact

// 3 x |component / 256| on the 16-bit scale: capped, otherwise truncated toward zero. The
// component comes undivided; scaling by a power of two commutes with the rounding.
int ScaledComponent(double x)
{
    const double a = 3.0 * std::fabs(x) * kInverseSize;
    return a > kMagnitudeCap ? kMagnitudeCap : static_cast<int>(a);
}

// max + min/3 approximates 3 x |X|; a capped pair can pass 16 bits, so it is capped too.
int16_t BinMagnitude(double re, double im)
{
    const int a = ScaledComponent(re);
    const int b = ScaledComponent(im);
    const int m = std::max(a, b) + std::min(a, b) / 3;
    return static_cast<int16_t>(std::min(m, kMagnitudeCap));
}

bool InWindow(int peak, int bin)
{
    return peak == bin || peak == bin + 1;
}

} // namespace

CDtmfDetector::CDtmfDetector(DetectorHost& host) : m_host(host), m_params(AnalysisParamsForMode(1)) {}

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
    int lowest = 0, highest = 0;
    for (int j = 0; j < straight; ++j) {
        const int s = ring[start + kDecimate * static_cast<uint32_t>(j)];
        lowest = std::min(lowest, s);
        highest = std::max(highest, s);
        m_x[j] = s;
    }
    for (int j = straight; j < kFftSize; ++j) {
        const int s = ring[start + kDecimate * static_cast<uint32_t>(j) - ringLen];
        lowest = std::min(lowest, s);
        highest = std::max(highest, s);
        m_x[j] = s;
    }
    // One clipped sample is enough: the watch looks no further in the block.
    if (highest > kClipLimit || lowest < -kClipLimit) {
        m_dwClipTick = m_host.TickCount();
        m_host.UpdateReceiveStatus(false);
    }
    if (m_bMonitor)
        m_host.ShowWaveform(m_x, kFftSize);
    if (m_bNoAnalysis)
        return -1;

    for (int j = 0; j < kFftSize; ++j)
        m_x[j] *= g_window[j];
    m_transform.Transform(m_x, m_bandRe, m_bandIm);

    std::fill(mag, mag + kFirstBin, int16_t{0});
    std::fill(mag + kLastBin + 1, mag + kMagnitudeBins, int16_t{0});
    int16_t peak = 0;
    int16_t best = 0;
    int16_t floor = kMagnitudeCap;
    for (int b = 0; b < kBandBins; ++b) {
        const int16_t m = BinMagnitude(m_bandRe[b], m_bandIm[b]);
        mag[kFirstBin + b] = m;
        if (m > best) {
            best = m;
            peak = static_cast<int16_t>(kFirstBin + b);
        }
        floor = std::min(floor, m);
    }
    for (int k = kFirstBin; k <= kLastTestedBin; ++k)
        mag[k] = static_cast<int16_t>(mag[k] - floor);

    if (m_bMonitor)
        m_host.ShowSpectrum(mag, kFirstBin, kLastBin);
    return peak;
}

char CDtmfDetector::DetectSymbol(const int16_t* mag, int16_t peak, char prevChar, int16_t& level)
{
    int rowMax = 0, colMax = 0;
    int row = -1, col = -1;
    for (int i = 0; i < 4; ++i) {
        const int r = std::max(mag[g_rowBin[i]], mag[g_rowBin[i] + 1]);
        if (r > rowMax) {
            rowMax = r;
            row = i;
        }
        const int c = std::max(mag[g_colBin[i]], mag[g_colBin[i] + 1]);
        if (c > colMax) {
            colMax = c;
            col = i;
        }
    }

    bool candidate = false;
    for (int i = 0; i < 4; ++i)
        candidate = candidate || InWindow(peak, g_rowBin[i]) || InWindow(peak, g_colBin[i]);
    candidate = candidate && row >= 0 && col >= 0;
    if (rowMax < m_params.nToneMin || colMax < m_params.nToneMin || rowMax + colMax < m_params.nPairMin)
        candidate = false;

    // A tone of the pending symbol that is still nearly as strong keeps that symbol, so a
    // louder neighbour cannot switch the character mid-tone.
    const int16_t prev = prevChar != 0 ? SymbolIndex(prevChar) : int16_t{-1};
    if (prev >= 0 && prev < kDigitCount) {
        const int pr = prev / 4;
        const int pc = prev % 4;
        if (pr != row && mag[g_rowBin[pr]] > rowMax - rowMax / 4) {
            row = pr;
            rowMax = mag[g_rowBin[pr]];
        }
        if (pc != col && mag[g_colBin[pc]] > colMax - colMax / 4) {
            col = pc;
            colMax = mag[g_colBin[pc]];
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
    const int rb = g_rowBin[row];
    const int cb = g_colBin[col];
    const int noiseLimit = (hi + lo) / m_params.nNoiseDiv;
    int32_t sum = 0;
    int32_t count = 0;
    for (int i = kFirstBin; i <= kLastTestedBin; ++i) {
        const int m = mag[i];
        const bool nearRow = i >= rb - 2 && i <= rb + 3;
        const bool nearCol = i >= cb - 2 && i <= cb + 3;
        if (nearRow || nearCol) {
            // Each tone must peak inside its own two-bin window.
            if ((i == rb - 1 || i == rb + 2) && m >= rowMax)
                return 0;
            if ((i == cb - 1 || i == cb + 2) && m >= colMax)
                return 0;
            continue;
        }
        if (i > g_rowBin[0] && m > noiseLimit)
            return 0;
        if (strict) {
            if (i > rb + 3 && i <= cb - 3) {
                if (m > lo / 2)
                    return 0;
            } else if (i > cb + 4 && m > lo / 5) {
                return 0;
            }
        }
        sum += strict && i < rb - 3 ? m / 2 : m;
        ++count;
    }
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
