#include "receive/CDtmfDetector.h"

#include <algorithm>
#include <cmath>

#include "receive/Fft.h"
#include "send/Symbols.h"
#include "send/ToneTable.h"

namespace sorvel {

namespace {

// 3 x |component| on the 16-bit scale: capped, otherwise truncated toward zero.
int ScaledComponent(double x)
{
    const double a = 3.0 * std::fabs(x);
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
    bool clipSeen = false;
    for (int j = 0; j < kFftSize; ++j) {
        uint32_t p = start + kDecimate * static_cast<uint32_t>(j);
        if (p >= ringLen)
            p -= ringLen;
        const int16_t s = ring[p];
        if (!clipSeen && (s > kClipLimit || s < -kClipLimit)) {
            clipSeen = true;
            m_dwClipTick = m_host.TickCount();
            m_host.UpdateReceiveStatus(false);
        }
        m_re[j] = s;
        m_im[j] = 0.0;
    }
    if (m_bMonitor)
        m_host.ShowWaveform(m_re, kFftSize);
    if (m_bNoAnalysis)
        return -1;

    for (int j = 0; j < kFftSize; ++j)
        m_re[j] *= g_window[j];
    Fft(m_re, m_im, kFftSize, -1.0);

    int16_t peak = 0;
    int16_t best = 0;
    int16_t floor = kMagnitudeCap;
    for (int k = 0; k < kMagnitudeBins; ++k) {
        if (k < kFirstBin || k > kLastBin) {
            mag[k] = 0;
            continue;
        }
        mag[k] = BinMagnitude(m_re[k], m_im[k]);
        if (mag[k] > best) {
            best = mag[k];
            peak = static_cast<int16_t>(k);
        }
        floor = std::min(floor, mag[k]);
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
