#pragma once
// An output stream on a QAudioSink: the sink pulls the caller's whole buffer. It is done when
// the sound has been played out, not when the last byte went to the server: closing the sink
// earlier would cut the end of a code. The sink must have gone idle at the end of the data
// and its processed time must have reached the end. That time counts what the server has
// taken, which runs ahead of what has been heard by the server's own latency (tens of
// milliseconds on the test loop, where the cut was measured), so a short silence follows the
// buffer and the end is where that silence ends. The sink's buffer is kept short, which
// bounds the server's latency; the silence is as long as that buffer.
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

  private:
    enum class State { kIdle, kPlaying, kDraining, kDone };

    bool Running() const { return m_state == State::kPlaying || m_state == State::kDraining; }
    uint32_t PlayedFrames() const;
    qint64 FramesToMs(uint32_t frames) const;
    void Watch();
    void Finish(uint32_t position);

    const QAudioFormat m_format;
    std::unique_ptr<QAudioSink, LaterDeleter> m_sink;
    SpanReader* m_reader; // a child of the sink: it lives as long as the sink may read it
    QTimer m_watch;
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sinceIdle;
    qint64 m_stallLimitMs = 0;
    qint64 m_drainLimitMs = 0;
    uint32_t m_frames = 0;             // the caller's
    uint32_t m_endFrames = 0;          // with the silence after them
    mutable uint32_t m_lastPlayed = 0; // the sink forgets its processed time when it stops
    uint32_t m_position = 0;
    State m_state = State::kIdle;
    QueuedDone m_done; // last, so that it goes first: nothing is delivered during teardown
};

} // namespace sorvel
