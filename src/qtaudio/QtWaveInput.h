// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An input stream on a QAudioSource, read into the caller's buffer as the data comes; the
// position is the frames recorded into the buffer so far.
//
// The source is started with the first Start and runs until the stream is destroyed: a
// Reset only stops filling the buffer, and a later Start (the re-arm after a completed
// pass) fills it again from its start without reopening the server stream, which would
// stall for up to a second and lose that much sound. What comes in between is dropped.
// The stream reads from a timer of its own, so that it never stops the source from inside
// the source's own code.
//
// Device failures: when the source stops or reports an error, a running buffer is handed
// back (the done callback comes with the frames recorded so far); the next Start opens the
// source again.

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "qtaudio/LaterDeleter.h"
#include "qtaudio/QueuedDone.h"
#include "sound/WaveDevice.h"

namespace sorvel {

class QtWaveInput : public WaveStream {
  public:
    QtWaveInput(const QAudioDevice& device, const QAudioFormat& format, WaveDoneCallback onData);
    ~QtWaveInput() override;
    QtWaveInput(const QtWaveInput&) = delete;
    QtWaveInput& operator=(const QtWaveInput&) = delete;

    bool Start(std::span<uint8_t> buffer) override;
    void Reset() override;
    uint32_t Position() const override;
    bool Failed() const override { return m_bFailed; }

  private:
    bool OpenSource();
    void CloseSource();
    void Watch();
    void Pull();
    void Finish();

    const QAudioFormat m_format;
    std::unique_ptr<QAudioSource, LaterDeleter> m_source;
    QPointer<QIODevice> m_io; // the source's own device; the source deletes it when it closes
    QTimer m_watch;
    std::span<uint8_t> m_buffer;
    std::size_t m_bytes = 0; // recorded into the buffer since Start
    bool m_bRecording = false;
    bool m_bFailed = false;
    QueuedDone m_done; // last, so that it goes first: nothing is delivered during teardown
};

} // namespace sorvel
