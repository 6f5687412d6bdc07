#pragma once
// The sound card as the wave buffer sees it: open an input or output stream for a PCM
// format, hand it one whole buffer, ask how far it got, reset it. Completion comes back
// as a callback that the implementation delivers later on the user-interface thread
// (as a posted message would arrive), never from an audio thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "sound/WaveFormat.h"

namespace sorvel {

class WaveStream {
public:
    virtual ~WaveStream() = default;  // closes the device; undelivered notifications are dropped

    // Queues the whole buffer and starts. The buffer stays owned by the caller and must not
    // move until the stream is reset or destroyed. False when it cannot be queued or started.
    virtual bool Start(std::span<uint8_t> buffer) = 0;

    // Stops at once; the buffer is handed back, so the done notification follows (posted).
    virtual void Reset() = 0;

    // Frames actually played (output) or recorded (input) since Start, at most the buffer.
    virtual uint32_t Position() const = 0;
};

// Called once per Start when the buffer is played through, filled, or handed back by Reset.
using WaveDoneCallback = std::function<void()>;

class WaveDevices {
public:
    virtual ~WaveDevices() = default;
    // Null when the device cannot be opened for this format.
    virtual std::unique_ptr<WaveStream> OpenOutput(const WaveFormat& format, WaveDoneCallback onDone) = 0;
    virtual std::unique_ptr<WaveStream> OpenInput(const WaveFormat& format, WaveDoneCallback onData) = 0;
};

// The process-wide default devices (what the wave mapper was). Null: every open fails.
void SetWaveDevices(WaveDevices* devices);
WaveDevices* CurrentWaveDevices();

}  // namespace sorvel
