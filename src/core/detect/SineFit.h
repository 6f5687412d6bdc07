// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Amplitudes of sines at given frequencies, fitted to a stretch of samples together by least
// squares: sines a few of the filters' widths apart come out apart, where a filter on one would
// also catch part of its neighbours.

#include <cstddef>
#include <cstdint>

#include "detect/RecentSamples.h"

namespace sorvel {

inline constexpr std::size_t kMaxFittedSines = 16;

// Over samples [first, first + count), which samples must hold, at rate; amp[k] gets the amplitude
// of the sine at hz[k]. False when there are more than kMaxFittedSines, a frequency lies outside
// 0 to half the rate, or two lie too close together to be told apart over so few samples.
bool FitSines(const RecentSamples& samples, uint64_t first, std::size_t count, double rate, const double* hz,
              std::size_t sines, double* amp);

} // namespace sorvel
