// SPDX-License-Identifier: GPL-3.0-or-later
#include "detect/RecentSamples.h"

#include <algorithm>
#include <bit>

namespace sorvel {

// Rounding the size up to a power of two lets a mask wrap positions: capacity 1000 gives 1024
// slots and mask 1023, and 0 gives one slot.
RecentSamples::RecentSamples(std::size_t capacity)
    : m_ring(std::bit_ceil(std::max<std::size_t>(capacity, 1)), 0.0f), m_mask(m_ring.size() - 1)
{
}

void RecentSamples::Append(const float* samples, std::size_t count)
{
    // Only the last ring's worth can be kept.
    if (count > m_ring.size()) {
        samples += count - m_ring.size();
        // Skipped samples still count, so a position stays absolute and At finds it in the right
        // slot.
        m_count += count - m_ring.size();
        count = m_ring.size();
    }
    while (count > 0) {
        const std::size_t at = m_count & m_mask;
        // Stops at the ring's end: with 8 slots and m_count 6, five samples go as two at slot 6,
        // then three at slot 0.
        const std::size_t n = std::min(count, m_ring.size() - at);
        std::copy(samples, samples + n, m_ring.begin() + static_cast<std::ptrdiff_t>(at));
        samples += n;
        count -= n;
        m_count += n;
    }
}

} // namespace sorvel
