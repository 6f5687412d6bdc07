// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound card as the wave buffer sees it: open an input or output stream for a PCM
// format, hand it one whole buffer, ask how far it got, reset it.
//
// What every implementation promises about the done callback:
// - It is delivered later, on the user-interface thread, as a posted message would be:
//   never from inside Start or Reset, never from an audio thread.
// - Exactly once per successful Start: when the buffer has been played through (the sound
//   has left the device, not merely been handed to it) or filled, or when Reset hands it
//   back. A failed Start, or a Reset of a stream that is not running, delivers nothing.
// - Callbacks of one devices object arrive in the order they were caused.
// - Never after the stream has been destroyed: undelivered callbacks are dropped.
// - The callback may destroy the stream and the buffer's owner; the implementation does not
//   touch the stream after invoking it.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "sound/WaveFormat.h"

namespace sorvel {

class WaveStream {
  public:
    virtual ~WaveStream() = default; // closes the device; undelivered callbacks are dropped

    // Queues the whole buffer and starts. The buffer stays owned by the caller and must not
    // move until the stream completes, is reset or is destroyed. False when it cannot
    // be queued or started, when the stream is still running, or when the buffer holds no
    // whole frame.
    virtual bool Start(std::span<uint8_t> buffer) = 0;

    // Stops at once; the buffer is handed back, so the done callback follows (posted).
    // Nothing happens when the stream is not running.
    virtual void Reset() = 0;

    // Frames actually played (output) or recorded (input) since the latest Start, at most
    // the buffer; it keeps its value after completion or Reset until the next Start.
    virtual uint32_t Position() const = 0;

    // Whether the latest buffer came back because the device failed (the sound server went
    // away, the stream broke) rather than played through, filled or reset.
    virtual bool Failed() const { return false; }
};

// Called once per Start when the buffer is played through, filled, or handed back by Reset.
using WaveDoneCallback = std::function<void()>;

class WaveDevices {
  public:
    virtual ~WaveDevices() = default;
    // Null when the device cannot be opened for this format.
    virtual std::unique_ptr<WaveStream> OpenOutput(const WaveFormat& format, WaveDoneCallback onDone) = 0;
    virtual std::unique_ptr<WaveStream> OpenInput(const WaveFormat& format, WaveDoneCallback onData) = 0;

    // For the process's end, after every stream has been destroyed: closes what the devices
    // still keep open (a sound playing its last frames out) and returns how many of settleMs
    // milliseconds the sound system still needs to finish the latest closing; 0 when no
    // stream was ever opened or the latest closed long enough ago.
    virtual int CloseForExit(int settleMs)
    {
        (void)settleMs;
        return 0;
    }
};

// The process-wide default devices (what the wave mapper was). Null: every open fails.
void SetWaveDevices(WaveDevices* devices);
WaveDevices* CurrentWaveDevices();

} // namespace sorvel
