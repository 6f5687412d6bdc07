// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A read-only QIODevice over a buffer owned by someone else, so that a QAudioSink can pull
// the whole buffer without a copy.

#include <QIODevice>
#include <cstdint>
#include <span>

namespace sorvel {

class SpanReader : public QIODevice {
  public:
    explicit SpanReader(QObject* parent) : QIODevice(parent) {}

    // Opens the device at the start of buffer.
    void SetBuffer(std::span<const uint8_t> buffer);
    // Forgets the buffer: from now on every read is at its end.
    void Detach();

    bool isSequential() const override { return false; }
    qint64 size() const override { return static_cast<qint64>(m_buffer.size()); }

  protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

  private:
    std::span<const uint8_t> m_buffer;
};

} // namespace sorvel
