// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtaudio/SpanReader.h"

#include <algorithm>
#include <cstring>

namespace sorvel {

// Copies from the borrowed span at the device's own position, which closing and reopening in
// SetBuffer puts back to the start.
void SpanReader::SetBuffer(std::span<const uint8_t> buffer)
{
    close();
    m_buffer = buffer;
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void SpanReader::Detach()
{
    m_buffer = {};
}

qint64 SpanReader::readData(char* data, qint64 maxSize)
{
    const qint64 at = pos();
    // After Detach the size is 0, so n is zero or negative at any position.
    const qint64 n = std::min(maxSize, size() - at);
    if (n <= 0)
        return 0;
    std::memcpy(data, m_buffer.data() + at, static_cast<std::size_t>(n));
    return n;
}

qint64 SpanReader::writeData(const char*, qint64)
{
    return -1;
}

} // namespace sorvel
