// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One stream of SimulatedWaveDevices: a buffer that moves with the device's virtual clock.

#include <cstdint>
#include <span>
#include <vector>

#include "sound/WaveDevice.h"
#include "sound/WaveFormat.h"

namespace sorvel {

class SimulatedWaveDevices;

class SimulatedWaveStream : public WaveStream {
  public:
    SimulatedWaveStream(SimulatedWaveDevices* device, bool output, const WaveFormat& format,
                        WaveDoneCallback onDone);
    ~SimulatedWaveStream() override;
    SimulatedWaveStream(const SimulatedWaveStream&) = delete;
    SimulatedWaveStream& operator=(const SimulatedWaveStream&) = delete;

    bool Start(std::span<uint8_t> buffer) override;
    void Reset() override;
    uint32_t Position() const override { return m_position; }
    bool Failed() const override { return m_bFailed; }

    bool IsOutput() const { return m_bOutput; }
    bool IsRunning() const { return m_bRunning; }
    const WaveDoneCallback& Callback() const { return m_onDone; }
    void Detach(); // the devices are going away: stop, and never call them again
    void Fail();   // the device broke under a running buffer: it comes back failed

    // Clock frames [from, to) pass. An output adds what it sounds then to line, when given
    // (indexed from `from`); an input takes its frames from line. Both queue the callback
    // when the buffer is through.
    void Play(uint64_t from, uint64_t to, std::vector<int32_t>* line);
    void Record(uint64_t from, uint64_t to, const std::vector<int32_t>& line);

  private:
    uint32_t PositionAt(uint64_t clockFrame) const;
    uint64_t ClockFrameOf(uint32_t frame) const;
    int16_t SampleAt(uint32_t frame) const;
    void Store(uint32_t frame, int32_t value);
    void Complete();

    SimulatedWaveDevices* m_device;
    const bool m_bOutput;
    const WaveFormat m_format;
    const WaveDoneCallback m_onDone;
    std::span<uint8_t> m_buffer;
    uint32_t m_frames = 0; // whole frames in the buffer
    uint32_t m_position = 0;
    uint64_t m_startFrame = 0; // clock frame at which frame 0 sounds
    bool m_bRunning = false;
    bool m_bFailed = false; // the latest buffer came back through Fail
};

} // namespace sorvel
