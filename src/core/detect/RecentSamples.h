// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The last samples the tone filters were given, kept in a ring of fixed size, so that a tone about
// to be reported can be looked at again at frequencies the filters do not run on.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sorvel {

class RecentSamples {
  public:
    // Holds at least capacity samples.
    explicit RecentSamples(std::size_t capacity);

    void Append(const float* samples, std::size_t count);
    uint64_t Count() const { return m_count; } // samples appended so far
    // Whether samples [first, first + count) are all still held.
    bool Holds(uint64_t first, std::size_t count) const
    {
        return first + count <= m_count && m_count - first <= m_ring.size();
    }
    float At(uint64_t position) const { return m_ring[position & m_mask]; } // Holds(position, 1)

  private:
    std::vector<float> m_ring;
    uint64_t m_mask;
    uint64_t m_count = 0;
};

} // namespace sorvel
