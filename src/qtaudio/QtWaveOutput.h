// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An output stream on a QAudioSink: the sink pulls the caller's whole buffer. It is done when
// the sink has gone idle at the end of the data and its processed time, which the sound
// server's timing reports as played, has reached the end: within a poll of the last frame
// being played, so that a queued key tone follows at once. That time may run ahead of what
// has been heard by the server's own latency (before the server has measured it), so the
// sink is not closed at the end: it is left open a moment longer (as long as its buffer,
// which bounds that latency) for its last frames to be played out, and is closed then. A
// Reset closes it at once.
//
// The stream watches the sink from a timer of its own rather than from the sink's signals,
// so that it never stops the sink from inside the sink's own code.
//
// Device failures: when the sink stops or reports an error, or when the buffer has not been
// played out long after it should have, the stream stops and the done callback comes
// anyway, with the position reached, so that its owner never waits for ever.

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>

#include "qtaudio/LaterDeleter.h"
#include "qtaudio/QueuedDone.h"
#include "sound/WaveDevice.h"

namespace sorvel {

class SpanReader;

class QtWaveOutput : public WaveStream {
  public:
    QtWaveOutput(const QAudioDevice& device, const QAudioFormat& format, WaveDoneCallback onDone);
    ~QtWaveOutput() override;
    QtWaveOutput(const QtWaveOutput&) = delete;
    QtWaveOutput& operator=(const QtWaveOutput&) = delete;

    bool Start(std::span<uint8_t> buffer) override;
    void Reset() override;
    uint32_t Position() const override;
    bool Failed() const override { return m_bFailed; }

  private:
    enum class State { kIdle, kPlaying, kDraining, kDone };

    bool Running() const { return m_state == State::kPlaying || m_state == State::kDraining; }
    uint32_t PlayedFrames() const;
    qint64 FramesToMs(uint32_t frames) const;
    void Watch();
    void Finish(uint32_t position);
    void CloseSink();

    const QAudioFormat m_format;
    std::unique_ptr<QAudioSink, LaterDeleter> m_sink;
    SpanReader* m_reader; // a child of the sink: it lives as long as the sink may read it
    QTimer m_watch;
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sinceIdle;
    qint64 m_stallLimitMs = 0;
    qint64 m_drainLimitMs = 0;
    uint32_t m_frames = 0;             // the caller's
    mutable uint32_t m_lastPlayed = 0; // the sink forgets its processed time when it stops
    uint32_t m_position = 0;
    State m_state = State::kIdle;
    bool m_bPlayingOut = false; // played to its end; the sink is open for its last frames
    bool m_bFailed = false;
    QueuedDone m_done; // last, so that it goes first: nothing is delivered during teardown
};

} // namespace sorvel
