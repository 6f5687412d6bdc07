#include "qtaudio/SpanReader.h"

#include <algorithm>
#include <cstring>

namespace sorvel {

void SpanReader::SetBuffer(std::span<const uint8_t> buffer, qint64 tailBytes, uint8_t silenceByte)
{
    close();
    m_buffer = buffer;
    m_tailBytes = tailBytes;
    m_silence = silenceByte;
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void SpanReader::Detach()
{
    m_buffer = {};
    m_tailBytes = 0;
}

qint64 SpanReader::readData(char* data, qint64 maxSize)
{
    const qint64 at = pos();
    const qint64 n = std::min(maxSize, size() - at);
    if (n <= 0)
        return 0;
    const qint64 bufferBytes = static_cast<qint64>(m_buffer.size());
    const qint64 fromBuffer = std::clamp<qint64>(bufferBytes - at, 0, n);
    if (fromBuffer > 0)
        std::memcpy(data, m_buffer.data() + at, static_cast<std::size_t>(fromBuffer));
    std::memset(data + fromBuffer, m_silence, static_cast<std::size_t>(n - fromBuffer));
    return n;
}

qint64 SpanReader::writeData(const char*, qint64)
{
    return -1;
}

} // namespace sorvel
