// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sound devices on a virtual clock, for tests: nothing moves until the test advances the
// clock. Outputs "play" at their format's rate into a capture a test can read; inputs hear a
// test signal and, with loopback on, whatever the outputs play at that moment. Done
// callbacks are queued and delivered by the clock (at the end of every advance, or by
// DeliverPending), in the order they were caused, so they never run inside Start or Reset.
//
// Time: the clock counts frames at its own rate (11025 Hz unless told otherwise). A stream
// started at clock time t begins with the next whole clock frame; after e clock frames its
// position is e * rate / clockRate frames (truncated), at most the buffer. AdvanceMs carries
// the fraction of a frame, so 300 ms steps advance 3307, 3308, 3307, ... frames and
// 1000 steps of 300 ms are exactly 3307500 frames.
//
// Loopback and the input signal are exact for streams at the clock's rate; other rates hear
// the line sample-and-hold.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "sound/WaveDevice.h"
#include "sound/WaveFormat.h"

namespace sorvel {

class SimulatedWaveStream;

class SimulatedWaveDevices : public WaveDevices {
  public:
    explicit SimulatedWaveDevices(uint32_t clockRate = 11025);
    ~SimulatedWaveDevices() override; // streams still open become inert
    SimulatedWaveDevices(const SimulatedWaveDevices&) = delete;
    SimulatedWaveDevices& operator=(const SimulatedWaveDevices&) = delete;

    // Null for a format other than PCM 8 or 16 bits with a matching block alignment, or when
    // the open is set to fail.
    std::unique_ptr<WaveStream> OpenOutput(const WaveFormat& format, WaveDoneCallback onDone) override;
    std::unique_ptr<WaveStream> OpenInput(const WaveFormat& format, WaveDoneCallback onData) override;

    // The clock. Streams move, then every queued callback is delivered.
    void AdvanceFrames(uint64_t frames);
    void AdvanceMs(uint64_t ms);
    void DeliverPending();
    uint64_t Frames() const { return m_milliFrames / 1000; } // whole clock frames so far
    uint32_t ClockRate() const { return m_clockRate; }
    std::size_t PendingCallbacks() const { return m_pending.size(); }

    // What the inputs hear. Sample i sounds at clock frame Frames() + i, counted from the call;
    // silence after the end. A generator is asked for the frame counted the same way.
    void SetInputSignal(std::vector<int16_t> samples);
    void SetInputGenerator(std::function<int16_t(uint64_t frame)> generator);
    // Inputs also hear every playing output, added to the signal and clipped to 16 bits.
    void SetLoopback(bool on) { m_bLoopback = on; }

    // Every frame the outputs played, as the 16-bit value of its first channel (8-bit
    // samples scaled up), in playing order.
    const std::vector<int16_t>& Played() const { return m_played; }
    void ClearPlayed() { m_played.clear(); }

    // Failure injection; each setting holds until changed.
    void FailOpenOutput(bool fail) { m_bFailOpenOutput = fail; }
    void FailOpenInput(bool fail) { m_bFailOpenInput = fail; }
    void FailStartOutput(bool fail) { m_bFailStartOutput = fail; }
    void FailStartInput(bool fail) { m_bFailStartInput = fail; }
    // Every stream running now stops as a lost sound server stops it: its buffer comes back
    // (callback queued) marked failed, where it got to. The next Start works again.
    void FailRunningStreams();

    // Streams alive now, streams ever opened, and successful starts.
    int OpenOutputs() const;
    int OpenInputs() const;
    int OutputsOpened() const { return m_nOutputsOpened; }
    int InputsOpened() const { return m_nInputsOpened; }
    int OutputStarts() const { return m_nOutputStarts; }
    int InputStarts() const { return m_nInputStarts; }

  private:
    friend class SimulatedWaveStream;

    std::unique_ptr<WaveStream> Open(bool output, const WaveFormat& format, WaveDoneCallback onDone);
    void Step(uint64_t fromFrame, uint64_t toFrame);
    int16_t SignalAt(uint64_t frame) const;

    // Called by the streams.
    bool StartFails(bool output) const { return output ? m_bFailStartOutput : m_bFailStartInput; }
    void CountStart(bool output) { ++(output ? m_nOutputStarts : m_nInputStarts); }
    void QueueDone(SimulatedWaveStream* stream) { m_pending.push_back(stream); }
    void Capture(int16_t sample) { m_played.push_back(sample); }
    void Forget(SimulatedWaveStream* stream);

    const uint32_t m_clockRate;
    uint64_t m_milliFrames = 0;                  // clock time in thousandths of a frame
    std::vector<SimulatedWaveStream*> m_streams; // in opening order
    std::deque<SimulatedWaveStream*> m_pending;  // one entry per callback owed
    bool m_bDelivering = false;

    std::vector<int16_t> m_signal;
    std::function<int16_t(uint64_t)> m_generator;
    uint64_t m_signalStart = 0;
    bool m_bLoopback = false;
    std::vector<int16_t> m_played;

    bool m_bFailOpenOutput = false;
    bool m_bFailOpenInput = false;
    bool m_bFailStartOutput = false;
    bool m_bFailStartInput = false;
    int m_nOutputsOpened = 0;
    int m_nInputsOpened = 0;
    int m_nOutputStarts = 0;
    int m_nInputStarts = 0;
};

} // namespace sorvel
