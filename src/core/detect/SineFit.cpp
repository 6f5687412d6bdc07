// SPDX-License-Identifier: GPL-3.0-or-later
#include "detect/SineFit.h"

#include <array>
#include <cmath>
#include <complex>
#include <numbers>

namespace sorvel {
namespace {

constexpr std::size_t kMaxUnknowns = 2 * kMaxFittedSines; // a cosine and a sine of each
// Cholesky pivots under this (relative to the sample count, each basis vector's squared length
// being about half of it) mean two sines the samples cannot tell apart.
constexpr double kMinPivot = 1e-6;
constexpr std::size_t kRenormalise = 256; // samples between putting the rotations back on the unit circle

} // namespace

bool FitSines(const RecentSamples& samples, uint64_t first, std::size_t count, double rate, const double* hz,
              std::size_t sines, double* amp)
{
    if (sines == 0 || sines > kMaxFittedSines || count == 0)
        return false;
    const std::size_t unknowns = 2 * sines;
    std::array<std::complex<double>, kMaxFittedSines> step, at;
    for (std::size_t k = 0; k < sines; ++k) {
        if (!(hz[k] > 0.0 && hz[k] < rate / 2.0))
            return false;
        step[k] = std::polar(1.0, 2.0 * std::numbers::pi * hz[k] / rate);
        at[k] = 1.0;
    }
    // The normal equations: the basis' inner products (lower triangle) and its products with the samples.
    std::array<std::array<double, kMaxUnknowns>, kMaxUnknowns> gram{};
    std::array<double, kMaxUnknowns> c{};
    std::array<double, kMaxUnknowns> basis{};
    for (std::size_t n = 0; n < count; ++n) {
        const double x = samples.At(first + n);
        for (std::size_t k = 0; k < sines; ++k) {
            basis[2 * k] = at[k].real();
            basis[2 * k + 1] = at[k].imag();
            at[k] *= step[k];
        }
        for (std::size_t i = 0; i < unknowns; ++i) {
            c[i] += basis[i] * x;
            for (std::size_t j = 0; j <= i; ++j)
                gram[i][j] += basis[i] * basis[j];
        }
        if (n % kRenormalise == kRenormalise - 1) {
            for (std::size_t k = 0; k < sines; ++k)
                at[k] /= std::abs(at[k]);
        }
    }
    // Cholesky, gram = L L^T in place, then the two triangular solves.
    for (std::size_t j = 0; j < unknowns; ++j) {
        double d = gram[j][j];
        for (std::size_t k = 0; k < j; ++k)
            d -= gram[j][k] * gram[j][k];
        if (!(d > kMinPivot * static_cast<double>(count)))
            return false;
        gram[j][j] = std::sqrt(d);
        for (std::size_t i = j + 1; i < unknowns; ++i) {
            double s = gram[i][j];
            for (std::size_t k = 0; k < j; ++k)
                s -= gram[i][k] * gram[j][k];
            gram[i][j] = s / gram[j][j];
        }
    }
    for (std::size_t i = 0; i < unknowns; ++i) {
        for (std::size_t k = 0; k < i; ++k)
            c[i] -= gram[i][k] * c[k];
        c[i] /= gram[i][i];
    }
    for (std::size_t i = unknowns; i-- > 0;) {
        for (std::size_t k = i + 1; k < unknowns; ++k)
            c[i] -= gram[k][i] * c[k];
        c[i] /= gram[i][i];
    }
    for (std::size_t k = 0; k < sines; ++k)
        amp[k] = std::hypot(c[2 * k], c[2 * k + 1]);
    return true;
}

} // namespace sorvel
