#include "receive/CBlockTransform.h"

#include <array>

#include "receive/BlockLoop.h"
#include "shell/Settings.h"

namespace sorvel {

namespace {

constexpr int kHalf = kFftSize / 2;

constexpr int Reverse7(int v)
{
    int r = 0;
    for (int b = 0; b < 7; ++b)
        r |= ((v >> b) & 1) << (6 - b);
    return r;
}

// Bin k lies, after the last stage, at position 2 x rev7(k): the sum half of butterfly rev7(k).
constexpr std::array<int, kBandBins> kBinButterfly = [] {
    std::array<int, kBandBins> a{};
    for (int b = 0; b < kBandBins; ++b)
        a[b] = Reverse7(kFirstBin + b);
    return a;
}();

// The group of the second real group of every stage uses twiddle index 64.
constexpr int kSecondGroupTwiddle = 64;
static_assert(kSecondGroupTwiddle == Reverse7(1));

// One stage of span S on positions [0, 2S) (real, unit twiddle), [2S, 4S) (real inputs,
// twiddle of index 64) and the groups above (general butterflies).
template <int S>
[[gnu::always_inline]] inline void Stage(double* __restrict re, double* __restrict im, const double* wr,
                                         const double* wi)
{
    for (int i = 0; i < S; ++i) {
        const double a = re[i], b = re[i + S];
        re[i] = a + b;
        re[i + S] = a - b;
    }
    {
        const double c = wr[1], s = wi[1];
        for (int i = 2 * S; i < 3 * S; ++i) {
            const double a = re[i];
            const double tr = re[i + S] * c;
            const double ti = re[i + S] * s;
            re[i] = a + tr;
            im[i] = ti;
            re[i + S] = a - tr;
            im[i + S] = -ti;
        }
    }
    for (int g = 2; g < kFftSize / (2 * S); ++g) {
        const double c = wr[g], s = wi[g];
        double* r = re + 2 * S * g;
        double* m = im + 2 * S * g;
        for (int i = 0; i < S; ++i) {
            const double br = r[i + S], bi = m[i + S];
            const double tr = br * c - bi * s;
            const double ti = br * s + bi * c;
            const double ar = r[i], ai = m[i];
            r[i + S] = ar - tr;
            m[i + S] = ai - ti;
            r[i] = ar + tr;
            m[i] = ai + ti;
        }
    }
}

// The stages proper (see BlockLoop.h for the two builds).
SORVEL_BLOCK_LOOP void RunStages(const double* __restrict x, const double* __restrict wr,
                                 const double* __restrict wi, double* __restrict re, double* __restrict im,
                                 double* __restrict sumRe, double* __restrict sumIm)
{
    // Span 128: one group, unit twiddle, real input.
    for (int i = 0; i < kHalf; ++i) {
        re[i] = x[i] + x[i + kHalf];
        re[i + kHalf] = x[i] - x[i + kHalf];
    }
    // Span 64: the lower group stays real; the upper one takes the twiddle of index 64.
    {
        for (int i = 0; i < 64; ++i) {
            const double a = re[i], b = re[i + 64];
            re[i] = a + b;
            re[i + 64] = a - b;
        }
        const double c = wr[1], s = wi[1];
        for (int i = 128; i < 192; ++i) {
            const double a = re[i];
            const double tr = re[i + 64] * c;
            const double ti = re[i + 64] * s;
            re[i] = a + tr;
            im[i] = ti;
            re[i + 64] = a - tr;
            im[i + 64] = -ti;
        }
    }
    Stage<32>(re, im, wr, wi);
    Stage<16>(re, im, wr, wi);
    Stage<8>(re, im, wr, wi);
    Stage<4>(re, im, wr, wi);
    Stage<2>(re, im, wr, wi);

    // Span 1: only the sums are read (no wanted bin lies at an odd position). Butterfly 0
    // (bin 0) is not wanted; butterfly 1 (bin 64) has real inputs.
    sumRe[1] = re[2] + re[3] * wr[1];
    sumIm[1] = re[3] * wi[1];
    for (int g = 2; g < kHalf; ++g) {
        const double br = re[2 * g + 1], bi = im[2 * g + 1];
        const double c = wr[g], s = wi[g];
        sumRe[g] = re[2 * g] + (br * c - bi * s);
        sumIm[g] = im[2 * g] + (br * s + bi * c);
    }
}

} // namespace

void CBlockTransform::TakeTables()
{
    for (int g = 0; g < kHalf; ++g) {
        m_wr[g] = g_cosTable[Reverse7(g)];
        m_wi[g] = g_sinTable[Reverse7(g)];
    }
    m_tablesCos0 = g_cosTable[0];
    m_bTaken = true;
}

void CBlockTransform::Transform(const double* x, double* re, double* im)
{
    // The tables are either not yet computed (all zero) or hold their one set of values.
    if (!m_bTaken || m_tablesCos0 != g_cosTable[0])
        TakeTables();
    RunStages(x, m_wr, m_wi, m_re, m_im, m_sumRe, m_sumIm);
    for (int b = 0; b < kBandBins; ++b) {
        re[b] = m_sumRe[kBinButterfly[b]];
        im[b] = m_sumIm[kBinButterfly[b]];
    }
}

} // namespace sorvel
