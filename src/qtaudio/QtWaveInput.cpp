// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtaudio/QtWaveInput.h"

#include "qtaudio/StreamClosings.h"
#include "qtaudio/StreamStopped.h"

namespace sorvel {

namespace {
// Reading this often keeps the position within a third of a receive tick (300 ms) of what
// has arrived, while waking the program few enough times to idle at well under 1 % of a core.
constexpr int kWatchMs = 100;
// A source buffer that outlasts two reads, so the sound server hands data over in pieces this
// large instead of many small ones.
constexpr qint64 kSourceBufferUs = 250000;
} // namespace

QtWaveInput::QtWaveInput(const QAudioDevice& device, const QAudioFormat& format, WaveDoneCallback onData)
    : m_format(format), m_source(new QAudioSource(device, format)), m_done(std::move(onData))
{
    m_source->setBufferSize(format.bytesForDuration(kSourceBufferUs));
    m_watch.setInterval(kWatchMs);
    QObject::connect(&m_watch, &QTimer::timeout, [this] { Watch(); });
}

QtWaveInput::~QtWaveInput()
{
    CloseSource();
}

bool QtWaveInput::OpenSource()
{
    if (m_io && !StreamStopped(*m_source))
        return true;
    QIODevice* io = m_source->start();
    if (!io || StreamStopped(*m_source)) {
        m_source->stop();
        return false;
    }
    m_io = io;
    m_watch.start();
    return true;
}

void QtWaveInput::CloseSource()
{
    m_watch.stop();
    m_io = nullptr;
    if (m_source->state() == QAudio::StoppedState)
        return;
    m_source->stop();
    NoteStreamClosed();
}

bool QtWaveInput::Start(std::span<uint8_t> buffer)
{
    if (m_bRecording)
        return false;
    const std::size_t frameBytes = static_cast<std::size_t>(m_format.bytesPerFrame());
    const std::size_t frames = buffer.size() / frameBytes;
    if (frames == 0 || !OpenSource())
        return false;
    m_io->readAll(); // sound from before the start does not belong in this buffer
    m_buffer = buffer.first(frames * frameBytes);
    m_bytes = 0;
    m_bRecording = true;
    m_bFailed = false;
    return true;
}

void QtWaveInput::Reset()
{
    if (!m_bRecording)
        return;
    Pull(); // what has arrived so far is recorded
    if (m_bRecording)
        Finish();
}

uint32_t QtWaveInput::Position() const
{
    return static_cast<uint32_t>(m_bytes / static_cast<std::size_t>(m_format.bytesPerFrame()));
}

void QtWaveInput::Watch()
{
    // A source that fails closes itself and deletes its device.
    if (!m_io || StreamStopped(*m_source)) {
        CloseSource();
        if (m_bRecording) {
            m_bFailed = true;
            Finish();
        }
        return;
    }
    if (m_bRecording)
        Pull();
    else
        m_io->readAll(); // not recording: keep the server's buffer from filling up
}

void QtWaveInput::Pull()
{
    if (!m_io)
        return;
    const qint64 n = m_io->read(reinterpret_cast<char*>(m_buffer.data() + m_bytes),
                                static_cast<qint64>(m_buffer.size() - m_bytes));
    if (n > 0)
        m_bytes += static_cast<std::size_t>(n);
    if (m_bytes == m_buffer.size())
        Finish();
}

void QtWaveInput::Finish()
{
    m_bRecording = false;
    m_done.Post();
}

} // namespace sorvel
