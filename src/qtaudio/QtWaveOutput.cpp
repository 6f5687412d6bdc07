// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtaudio/QtWaveOutput.h"

#include <algorithm>
#include <limits>

#include "qtaudio/SpanReader.h"
#include "qtaudio/StreamClosings.h"
#include "qtaudio/StreamStopped.h"

namespace sorvel {

namespace {
constexpr int kWatchMs = 10;
// The sink's buffer, and how long the sink stays open after the end. Long enough for the
// user-interface thread, which feeds the sink, to be busy for a while without a gap. (A
// second, which would hold a whole key tone, lost the first tone of a send on the test loop.)
constexpr qint64 kBufferUs = 200000;
// Once the sink has all data: the rest of the buffer plus this long to play it out.
constexpr qint64 kDrainSlackMs = 2000;
// A stream may stall for about a second when it opens; far beyond that the device is dead.
constexpr qint64 kStallMs = 10000;
} // namespace

QtWaveOutput::QtWaveOutput(const QAudioDevice& device, const QAudioFormat& format, WaveDoneCallback onDone)
    : m_format(format), m_sink(new QAudioSink(device, format)), m_reader(new SpanReader(m_sink.get())),
      m_done(std::move(onDone))
{
    m_watch.setInterval(kWatchMs);
    QObject::connect(&m_watch, &QTimer::timeout, [this] { Watch(); });
}

QtWaveOutput::~QtWaveOutput()
{
    m_watch.stop();
    m_reader->Detach();
    if (m_bPlayingOut)
        LetPlayOut(std::move(m_sink), static_cast<int>(kBufferUs / 1000));
    else
        CloseSink();
}

void QtWaveOutput::CloseSink()
{
    m_bPlayingOut = false;
    if (m_sink->state() == QAudio::StoppedState)
        return;
    m_sink->stop();
    NoteStreamClosed();
}

bool QtWaveOutput::Start(std::span<uint8_t> buffer)
{
    if (Running())
        return false;
    const std::size_t frameBytes = static_cast<std::size_t>(m_format.bytesPerFrame());
    const std::size_t frames =
        std::min<std::size_t>(buffer.size() / frameBytes, std::numeric_limits<uint32_t>::max());
    if (frames == 0)
        return false;
    CloseSink(); // a previous buffer's last frames, if they are still playing out
    m_frames = static_cast<uint32_t>(frames);
    m_position = 0;
    m_lastPlayed = 0;
    m_bFailed = false;
    m_reader->SetBuffer(buffer.first(frames * frameBytes));

    m_sink->setBufferSize(m_format.bytesForDuration(kBufferUs));
    m_sink->start(m_reader);
    if (StreamStopped(*m_sink)) {
        CloseSink();
        m_state = State::kIdle;
        return false;
    }
    m_state = State::kPlaying;
    m_sinceStart.start();
    m_stallLimitMs = FramesToMs(m_frames) + kStallMs;
    m_watch.start();
    return true;
}

void QtWaveOutput::Reset()
{
    if (!Running())
        return;
    Finish(PlayedFrames());
    CloseSink();
}

uint32_t QtWaveOutput::Position() const
{
    if (Running())
        return std::min(PlayedFrames(), m_frames);
    return m_position;
}

qint64 QtWaveOutput::FramesToMs(uint32_t frames) const
{
    return static_cast<qint64>(frames) * 1000 / m_format.sampleRate();
}

uint32_t QtWaveOutput::PlayedFrames() const
{
    if (m_sink->state() != QAudio::StoppedState) {
        const qint64 usecs = std::max<qint64>(0, m_sink->processedUSecs());
        // Rounded: the sink's time is the frame count converted to whole microseconds, and
        // truncating back would never reach the last frame.
        const qint64 frames = (usecs * m_format.sampleRate() + 500000) / 1000000;
        m_lastPlayed = std::max(m_lastPlayed, static_cast<uint32_t>(std::min<qint64>(frames, m_frames)));
    }
    return m_lastPlayed;
}

void QtWaveOutput::Watch()
{
    if (!Running())
        return;
    const uint32_t played = PlayedFrames();
    if (StreamStopped(*m_sink)) {
        m_bFailed = true;
        Finish(played);
        CloseSink();
        return;
    }
    // Idle at the end of the data: the server has it all, now it has to be played out.
    if (m_state == State::kPlaying && m_sink->state() == QAudio::IdleState && m_reader->atEnd()) {
        m_state = State::kDraining;
        m_sinceIdle.start();
        m_drainLimitMs = FramesToMs(m_frames - played) + kDrainSlackMs;
    }
    if (m_state == State::kDraining && played >= m_frames) {
        Finish(played);
        m_bPlayingOut = true;
    } else if (m_state == State::kDraining && m_sinceIdle.elapsed() > m_drainLimitMs) {
        Finish(played); // the server has it all but is slow to say so: played out all the same
        CloseSink();
    } else if (m_state == State::kPlaying && m_sinceStart.elapsed() > m_stallLimitMs) {
        m_bFailed = true; // the server stopped taking sound
        Finish(played);
        CloseSink();
    }
}

void QtWaveOutput::Finish(uint32_t position)
{
    m_position = std::min(position, m_frames);
    m_state = State::kDone;
    m_watch.stop();
    m_done.Post();
}

} // namespace sorvel
