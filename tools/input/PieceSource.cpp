// SPDX-License-Identifier: GPL-3.0-or-later
#include "PieceSource.h"

#include <algorithm>

namespace sorvel::tools {

// Loops because a piece may add no samples while a filter fills. Samples that come with the end
// are handed out first; only the next call returns 0 or -1.
long PieceSource::Read(int16_t* out, std::size_t max)
{
    while (m_taken == m_pending.size()) {
        if (m_bEnded)
            return m_error.empty() ? 0 : -1;
        m_pending.clear();
        m_taken = 0;
        m_bEnded = !NextPiece(m_pending);
    }
    const std::size_t n = std::min(max, m_pending.size() - m_taken);
    std::copy_n(m_pending.begin() + static_cast<std::ptrdiff_t>(m_taken), n, out);
    m_taken += n;
    return static_cast<long>(n);
}

} // namespace sorvel::tools
