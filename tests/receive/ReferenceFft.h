// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The block transform as it was first written: the plain in-place radix-2 transform, kept
// to check the detector's cut-down transform against, bit for bit.

#include "receive/AnalysisTables.h"

namespace sorvel::test {

// In-place radix-2 complex transform of n points (a power of two, at most 256) with the
// twiddles of the tables' cosTable / sinTable; dir < 0 divides the result by n. The output is in
// natural order.
void Fft(const AnalysisTables& tables, double* re, double* im, int n, double dir);

} // namespace sorvel::test
