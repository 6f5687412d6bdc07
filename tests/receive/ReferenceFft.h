#pragma once
// The block transform as it was first written: the plain in-place radix-2 transform, kept
// to check the detector's cut-down transform against, bit for bit.

namespace sorvel::test {

// In-place radix-2 complex transform of n points (a power of two, at most 256) with the
// twiddles of g_cosTable / g_sinTable; dir < 0 divides the result by n. The output is in
// natural order.
void Fft(double* re, double* im, int n, double dir);

} // namespace sorvel::test
