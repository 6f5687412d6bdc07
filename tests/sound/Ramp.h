// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A signal of distinct values, so that a copied or recorded sample shows where it came from.

#include <cstdint>
#include <vector>

namespace sorvel::test {

inline int16_t Ramp(uint64_t i)
{
    return static_cast<int16_t>(static_cast<int64_t>(i * 7919 % 60001) - 30000);
}

// n values of the ramp from the from-th.
inline std::vector<int16_t> RampSamples(uint32_t n, uint32_t from = 0)
{
    std::vector<int16_t> v(n);
    for (uint32_t i = 0; i < n; ++i)
        v[i] = Ramp(from + i);
    return v;
}

} // namespace sorvel::test
