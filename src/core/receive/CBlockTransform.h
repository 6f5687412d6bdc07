// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 256-point radix-2 transform of one windowed block, cut down to what the detector reads:
// bins kFirstBin..kLastBin. It performs, for every bin it delivers, the same floating-point
// operations as the full in-place transform with descending spans and bit-reversed twiddles
// (the tables' cosTable / sinTable), so the results are bit for bit the same. What it leaves out is
// exact to leave out: products with the zero imaginary parts of the real input and with the
// unit twiddle of the first group, the butterfly halves no wanted bin depends on, the final
// reordering (bins are read where they lie), and the division by 256 (a power of two, done
// by the caller as an exact scaling). The stages run in pairs, four points at a time held in
// registers, and the data is laid out for the last pair so that it runs on whole vectors.

#include "receive/AnalysisTables.h"
#include "receive/DetectorConstants.h"

namespace sorvel {

constexpr int kBandBins = kLastBin - kFirstBin + 1;

class CBlockTransform {
  public:
    // The twiddles are taken from the tables here, in the orders the stages use them.
    explicit CBlockTransform(const AnalysisTables& tables);

    // x: the 256 windowed samples. re/im[b]: 256 x X[kFirstBin + b] (not yet divided by 256).
    void Transform(const double* x, double* re, double* im);

    // The twiddles in the orders the stages use them.
    struct Twiddles {
        alignas(32) double r[kFftSize / 2]; // group g: index rev7(g) of the tables
        alignas(32) double i[kFftSize / 2];
        alignas(32) double evenR[kFftSize / 4]; // group 2g, for the last stage
        alignas(32) double evenI[kFftSize / 4];
        alignas(32) double oddR[kFftSize / 4]; // group 2g + 1
        alignas(32) double oddI[kFftSize / 4];
    };

  private:
    Twiddles m_w;
    // Sums of the last stage by butterfly m, at (m & 1) * 64 + m / 2.
    alignas(32) double m_sumRe[kFftSize / 2];
    alignas(32) double m_sumIm[kFftSize / 2];
};

} // namespace sorvel
