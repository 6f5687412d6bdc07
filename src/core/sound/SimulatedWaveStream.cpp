// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/SimulatedWaveStream.h"

#include <algorithm>
#include <limits>

#include "sound/SimulatedWaveDevices.h"

namespace sorvel {

// Moves one caller-owned buffer along the clock of its devices object. Start fixes the clock frame
// at which the buffer begins; Play or Record then turns each clock step into a new position and
// copies the samples in between, out of the buffer or into it. Whether the buffer runs through, is
// reset or fails, it ends in Complete, which queues the callback and leaves the calling to the
// devices. The buffer must stay valid while the stream runs.
SimulatedWaveStream::SimulatedWaveStream(SimulatedWaveDevices* device, bool output, const WaveFormat& format,
                                         WaveDoneCallback onDone)
    : m_device(device), m_bOutput(output), m_format(format), m_onDone(std::move(onDone))
{
}

SimulatedWaveStream::~SimulatedWaveStream()
{
    if (m_device)
        m_device->Forget(this);
}

void SimulatedWaveStream::Detach()
{
    // With no device Start fails, and with nothing running Reset does nothing, so neither reaches
    // the destroyed devices.
    m_device = nullptr;
    m_bRunning = false;
}

bool SimulatedWaveStream::Start(std::span<uint8_t> buffer)
{
    if (!m_device || m_bRunning || m_device->StartFails(m_bOutput))
        return false;
    // Bytes after the last whole frame are left out: 10 bytes at 4 per frame make 2 frames.
    const std::size_t frames = buffer.size() / m_format.nBlockAlign;
    if (frames == 0)
        return false;
    m_buffer = buffer;
    m_frames = static_cast<uint32_t>(std::min<std::size_t>(frames, std::numeric_limits<uint32_t>::max()));
    m_position = 0;
    m_bFailed = false;
    // The buffer begins with the next whole clock frame.
    m_startFrame = (m_device->m_milliFrames + 999) / 1000;
    m_bRunning = true;
    m_device->CountStart(m_bOutput);
    return true;
}

void SimulatedWaveStream::Reset()
{
    if (m_bRunning)
        Complete();
}

void SimulatedWaveStream::Fail()
{
    if (!m_bRunning)
        return;
    m_bFailed = true;
    Complete();
}

void SimulatedWaveStream::Complete()
{
    // Clearing the flag here lets each successful Start queue at most one callback, and allows a
    // new Start before that callback is delivered.
    m_bRunning = false;
    m_device->QueueDone(this);
}

uint32_t SimulatedWaveStream::PositionAt(uint64_t clockFrame) const
{
    if (clockFrame <= m_startFrame)
        return 0;
    const uint64_t elapsed = clockFrame - m_startFrame;
    const uint64_t rate = m_format.nSamplesPerSec;
    const uint64_t clockRate = m_device->ClockRate();
    // Past this many clock frames the buffer is through; checking first keeps the product small.
    if (elapsed >= uint64_t{m_frames} * clockRate / rate + 1)
        return m_frames;
    // Only finished frames count: at 8000 Hz on an 11025 Hz clock, 11024 elapsed frames give 7999
    // and 11025 give 8000.
    return static_cast<uint32_t>(std::min<uint64_t>(elapsed * rate / clockRate, m_frames));
}

uint64_t SimulatedWaveStream::ClockFrameOf(uint32_t frame) const
{
    return m_startFrame + uint64_t{frame} * m_device->ClockRate() / m_format.nSamplesPerSec;
}

int16_t SimulatedWaveStream::SampleAt(uint32_t frame) const
{
    const uint8_t* p = m_buffer.data() + std::size_t{frame} * m_format.nBlockAlign;
    // 8-bit samples are unsigned around 128, so 128 becomes 0, 255 becomes 32512 and 0 becomes
    // -32768.
    if (m_format.wBitsPerSample == 8)
        return static_cast<int16_t>((p[0] - 128) * 256);
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

void SimulatedWaveStream::Store(uint32_t frame, int32_t value)
{
    const int16_t v = static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767));
    uint8_t* p = m_buffer.data() + std::size_t{frame} * m_format.nBlockAlign;
    // Every channel gets the same value. In 8 bits, -32768 is stored as 0 and 32767 as 255.
    for (uint16_t c = 0; c < m_format.nChannels; ++c) {
        if (m_format.wBitsPerSample == 8) {
            *p++ = static_cast<uint8_t>((v >> 8) + 128);
        } else {
            *p++ = static_cast<uint8_t>(v & 0xFF);
            *p++ = static_cast<uint8_t>((v >> 8) & 0xFF);
        }
    }
}

void SimulatedWaveStream::Play(uint64_t from, uint64_t to, std::vector<int32_t>* line)
{
    if (!m_bRunning)
        return;
    const uint32_t reached = PositionAt(to);
    for (uint32_t k = m_position; k < reached; ++k)
        m_device->Capture(SampleAt(k));
    // The capture above goes by stream frame, the line by clock frame: at 22050 Hz on an 11025 Hz
    // clock, each clock frame captures two samples but adds only the first to the line.
    if (line) {
        const uint64_t rate = m_format.nSamplesPerSec;
        const uint64_t clockRate = m_device->ClockRate();
        for (uint64_t f = std::max(from, m_startFrame); f < to; ++f) {
            const uint64_t k = (f - m_startFrame) * rate / clockRate;
            if (k >= m_frames)
                break;
            (*line)[f - from] += SampleAt(static_cast<uint32_t>(k));
        }
    }
    m_position = reached;
    if (m_position == m_frames)
        Complete();
}

void SimulatedWaveStream::Record(uint64_t from, uint64_t to, const std::vector<int32_t>& line)
{
    if (!m_bRunning)
        return;
    const uint32_t reached = PositionAt(to);
    // A frame is stored once it is complete, which can be a step after its own clock frame. At
    // 8000 Hz on an 11025 Hz clock, frame 0 completes at clock frame 2; if the step covers only
    // frame 1, the clamp below moves its index from 0 to 1.
    for (uint32_t j = m_position; j < reached; ++j) {
        // Exact at the clock's rate; other rates take the nearest line sample of this step.
        const uint64_t f = std::clamp(ClockFrameOf(j), from, to - 1);
        Store(j, line[f - from]);
    }
    m_position = reached;
    if (m_position == m_frames)
        Complete();
}

} // namespace sorvel
