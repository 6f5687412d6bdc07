// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Frames recorded but not yet analysed: the write position minus the analysis position,
// modulo the ring length.

#include <cstdint>

namespace sorvel {

inline uint32_t PendingSamples(uint32_t writePos, uint32_t anaPos, uint32_t ringLen)
{
    return writePos >= anaPos ? writePos - anaPos : writePos - anaPos + ringLen;
}

} // namespace sorvel
