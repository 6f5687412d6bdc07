// SPDX-License-Identifier: GPL-3.0-or-later
#include "receive/CBlockTransform.h"

#include <array>
#include <cstring>

#include "receive/BlockLoop.h"

namespace sorvel {

namespace {

constexpr int kHalf = kFftSize / 2;
constexpr int kLanes = 4;
constexpr int kVectors = kFftSize / kLanes;

constexpr int Reverse7(int v)
{
    int r = 0;
    for (int b = 0; b < 7; ++b)
        r |= ((v >> b) & 1) << (6 - b);
    return r;
}

// Bin k lies, after the last stage, at position 2 x rev7(k): the sum half of butterfly
// m = rev7(k), kept at (m & 1) * 64 + m / 2.
constexpr std::array<int, kBandBins> kBinSum = [] {
    std::array<int, kBandBins> a{};
    for (int b = 0; b < kBandBins; ++b) {
        const int m = Reverse7(kFirstBin + b);
        a[b] = (m & 1) * (kHalf / 2) + m / 2;
    }
    return a;
}();

// The second group of every stage takes twiddle index 64.
static_assert(Reverse7(1) == 64);

// Four doubles in lanes; every operation on them is the IEEE operation in each lane. The
// helpers below are always inlined, so that each build of RunStages holds its own copy.
using V4 = double __attribute__((vector_size(32)));

// A complex number in each lane; also a twiddle.
struct CV {
    V4 r, i;
};

// (Vectors travel in structs and by reference: a bare vector passed or returned by value
// would have a different calling convention in the two builds.)
[[gnu::always_inline]] inline CV Splat(double r, double i)
{
    return {V4{r, r, r, r}, V4{i, i, i, i}};
}

[[gnu::always_inline]] inline CV Load(const double* r, const double* i)
{
    CV v;
    std::memcpy(&v.r, r, sizeof v.r);
    std::memcpy(&v.i, i, sizeof v.i);
    return v;
}

[[gnu::always_inline]] inline void Store(double* r, double* i, const CV& v)
{
    std::memcpy(r, &v.r, sizeof v.r);
    std::memcpy(i, &v.i, sizeof v.i);
}

// b x w, formed as the transform forms it: (br wr - bi wi) + j (br wi + bi wr).
[[gnu::always_inline]] inline CV Twiddle(const CV& b, const CV& w)
{
    return {b.r * w.r - b.i * w.i, b.r * w.i + b.i * w.r};
}
[[gnu::always_inline]] inline CV Add(const CV& a, const CV& t)
{
    return {a.r + t.r, a.i + t.i};
}
[[gnu::always_inline]] inline CV Sub(const CV& a, const CV& t)
{
    return {a.r - t.r, a.i - t.i};
}

// Columns of the 4 x 4 block whose rows are k0..k3.
[[gnu::always_inline]] inline void Transpose(V4& k0, V4& k1, V4& k2, V4& k3)
{
    const V4 t0 = __builtin_shufflevector(k0, k1, 0, 4, 2, 6);
    const V4 t1 = __builtin_shufflevector(k0, k1, 1, 5, 3, 7);
    const V4 t2 = __builtin_shufflevector(k2, k3, 0, 4, 2, 6);
    const V4 t3 = __builtin_shufflevector(k2, k3, 1, 5, 3, 7);
    k0 = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    k1 = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    k2 = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    k3 = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// Positions are held as vectors of four: vector v holds positions 4v .. 4v + 3.
struct Work {
    V4 re[kVectors];
    V4 im[kVectors];
};

// Spans 128 and 64 on the real input. Span 128 has one group with the unit twiddle; of
// span 64, the group of positions 0..127 stays real, that of 128..255 takes twiddle 64.
[[gnu::always_inline]] inline void Spans128And64(const double* x, const CBlockTransform::Twiddles& w, Work& d)
{
    const CV w1 = Splat(w.r[1], w.i[1]);
    for (int v = 0; v < kVectors / 4; ++v) {
        const int i = kLanes * v;
        // Real input: the imaginary halves of these loads are unused.
        const CV x02 = Load(x + i, x + i + 128), x13 = Load(x + i + 64, x + i + 192);
        const V4 p0 = x02.r + x02.i, p2 = x02.r - x02.i, p1 = x13.r + x13.i, p3 = x13.r - x13.i;
        d.re[v] = p0 + p1;
        d.re[v + 16] = p0 - p1;
        const V4 tr = p3 * w1.r, ti = p3 * w1.i;
        d.re[v + 32] = p2 + tr;
        d.im[v + 32] = ti;
        d.re[v + 48] = p2 - tr;
        d.im[v + 48] = -ti;
    }
}

// Spans 32 and 16, a group of 64 positions (16 vectors from v0) at a time: points q, q + 16,
// q + 32, q + 48. Group 0 is real throughout; group 1 has real inputs to span 32.
[[gnu::always_inline]] inline void Spans32And16(const CBlockTransform::Twiddles& w, Work& d)
{
    const CV w1 = Splat(w.r[1], w.i[1]);
    const V4 zero = {};
    for (int u = 0; u < 4; ++u) {
        const V4 a0 = d.re[u], a1 = d.re[u + 4], a2 = d.re[u + 8], a3 = d.re[u + 12];
        const V4 s0 = a0 + a2, s2 = a0 - a2, s1 = a1 + a3, s3 = a1 - a3;
        d.re[u] = s0 + s1;
        d.im[u] = zero;
        d.re[u + 4] = s0 - s1;
        d.im[u + 4] = zero;
        const V4 tr = s3 * w1.r, ti = s3 * w1.i;
        d.re[u + 8] = s2 + tr;
        d.im[u + 8] = ti;
        d.re[u + 12] = s2 - tr;
        d.im[u + 12] = -ti;
    }
    {
        const CV w2 = Splat(w.r[2], w.i[2]), w3 = Splat(w.r[3], w.i[3]);
        for (int u = 16; u < 20; ++u) {
            const V4 a0 = d.re[u], a1 = d.re[u + 4], a2 = d.re[u + 8], a3 = d.re[u + 12];
            const V4 t2r = a2 * w1.r, t2i = a2 * w1.i, t3r = a3 * w1.r, t3i = a3 * w1.i;
            const CV A{a0 + t2r, t2i}, C{a0 - t2r, -t2i}, B{a1 + t3r, t3i}, D{a1 - t3r, -t3i};
            const CV tb = Twiddle(B, w2), td = Twiddle(D, w3);
            const CV q0 = Add(A, tb), q1 = Sub(A, tb), q2 = Add(C, td), q3 = Sub(C, td);
            d.re[u] = q0.r, d.im[u] = q0.i, d.re[u + 4] = q1.r, d.im[u + 4] = q1.i;
            d.re[u + 8] = q2.r, d.im[u + 8] = q2.i, d.re[u + 12] = q3.r, d.im[u + 12] = q3.i;
        }
    }
    for (int g = 2; g < 4; ++g) {
        const CV wg = Splat(w.r[g], w.i[g]);
        const CV wa = Splat(w.r[2 * g], w.i[2 * g]), wb = Splat(w.r[2 * g + 1], w.i[2 * g + 1]);
        for (int u = 16 * g; u < 16 * g + 4; ++u) {
            const CV a0{d.re[u], d.im[u]}, a1{d.re[u + 4], d.im[u + 4]};
            const CV a2{d.re[u + 8], d.im[u + 8]}, a3{d.re[u + 12], d.im[u + 12]};
            const CV t2 = Twiddle(a2, wg), t3 = Twiddle(a3, wg);
            const CV A = Add(a0, t2), C = Sub(a0, t2), B = Add(a1, t3), D = Sub(a1, t3);
            const CV tb = Twiddle(B, wa), td = Twiddle(D, wb);
            const CV q0 = Add(A, tb), q1 = Sub(A, tb), q2 = Add(C, td), q3 = Sub(C, td);
            d.re[u] = q0.r, d.im[u] = q0.i, d.re[u + 4] = q1.r, d.im[u + 4] = q1.i;
            d.re[u + 8] = q2.r, d.im[u + 8] = q2.i, d.re[u + 12] = q3.r, d.im[u + 12] = q3.i;
        }
    }
}

// Spans 8 and 4, a group of 16 positions (4 vectors) at a time, every group with the general
// butterfly (the real positions carry exact zero imaginary parts, which changes no sum).
// The results go out transposed: t.re[r * 16 + j] lane k holds position 4 (4j + k) + r, so
// that the last two spans find their four points in four whole vectors.
[[gnu::always_inline]] inline void Spans8And4(const CBlockTransform::Twiddles& w, const Work& d, Work& t)
{
    for (int g = 0; g < 16; ++g) {
        const int v = 4 * g;
        const CV wg = Splat(w.r[g], w.i[g]);
        const CV a0{d.re[v], d.im[v]}, a1{d.re[v + 1], d.im[v + 1]};
        const CV a2{d.re[v + 2], d.im[v + 2]}, a3{d.re[v + 3], d.im[v + 3]};
        const CV t2 = Twiddle(a2, wg), t3 = Twiddle(a3, wg);
        const CV A = Add(a0, t2), C = Sub(a0, t2), B = Add(a1, t3), D = Sub(a1, t3);
        const CV tb = Twiddle(B, Splat(w.r[2 * g], w.i[2 * g]));
        const CV td = Twiddle(D, Splat(w.r[2 * g + 1], w.i[2 * g + 1]));
        CV q0 = Add(A, tb), q1 = Sub(A, tb), q2 = Add(C, td), q3 = Sub(C, td);
        Transpose(q0.r, q1.r, q2.r, q3.r);
        Transpose(q0.i, q1.i, q2.i, q3.i);
        t.re[g] = q0.r, t.im[g] = q0.i;
        t.re[16 + g] = q1.r, t.im[16 + g] = q1.i;
        t.re[32 + g] = q2.r, t.im[32 + g] = q2.i;
        t.re[48 + g] = q3.r, t.im[48 + g] = q3.i;
    }
}

// Spans 2 and 1 on four groups of span 2 at a time (lanes), only the sums of span 1.
[[gnu::always_inline]] inline void Spans2And1(const CBlockTransform::Twiddles& w, const Work& t,
                                              double* sumRe, double* sumIm)
{
    for (int j = 0; j < 16; ++j) {
        const int at = kLanes * j;
        const CV y0{t.re[j], t.im[j]}, y1{t.re[16 + j], t.im[16 + j]};
        const CV y2{t.re[32 + j], t.im[32 + j]}, y3{t.re[48 + j], t.im[48 + j]};
        const CV wg = Load(w.r + at, w.i + at);
        const CV t2 = Twiddle(y2, wg), t3 = Twiddle(y3, wg);
        const CV z0 = Add(y0, t2), z2 = Sub(y0, t2), z1 = Add(y1, t3), z3 = Sub(y1, t3);
        Store(sumRe + at, sumIm + at, Add(z0, Twiddle(z1, Load(w.evenR + at, w.evenI + at))));
        Store(sumRe + kHalf / 2 + at, sumIm + kHalf / 2 + at,
              Add(z2, Twiddle(z3, Load(w.oddR + at, w.oddI + at))));
    }
}

// The stages proper (see BlockLoop.h for the two builds).
SORVEL_BLOCK_LOOP void RunStages(const double* x, const CBlockTransform::Twiddles& w, double* sumRe,
                                 double* sumIm)
{
    Work d, t;
    Spans128And64(x, w, d);
    Spans32And16(w, d);
    Spans8And4(w, d, t);
    Spans2And1(w, t, sumRe, sumIm);
}

} // namespace

CBlockTransform::CBlockTransform(const AnalysisTables& tables)
{
    for (int g = 0; g < kHalf; ++g) {
        m_w.r[g] = tables.cosTable[Reverse7(g)];
        m_w.i[g] = tables.sinTable[Reverse7(g)];
    }
    for (int g = 0; g < kHalf / 2; ++g) {
        m_w.evenR[g] = m_w.r[2 * g];
        m_w.evenI[g] = m_w.i[2 * g];
        m_w.oddR[g] = m_w.r[2 * g + 1];
        m_w.oddI[g] = m_w.i[2 * g + 1];
    }
}

void CBlockTransform::Transform(const double* x, double* re, double* im)
{
    RunStages(x, m_w, m_sumRe, m_sumIm);
    for (int b = 0; b < kBandBins; ++b) {
        re[b] = m_sumRe[kBinSum[b]];
        im[b] = m_sumIm[kBinSum[b]];
    }
}

} // namespace sorvel
