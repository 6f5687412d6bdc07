#pragma once
// The sound card: the system's default output and input (what the wave mapper was), through
// Qt Multimedia. Streams must be opened, used and destroyed on the thread of the application
// object, whose event loop delivers their done callbacks; without an application object
// every open fails.

#include "sound/WaveDevice.h"

namespace sorvel {

class QtWaveDevices : public WaveDevices {
  public:
    // Null when there is no such device or it does not take the format.
    std::unique_ptr<WaveStream> OpenOutput(const WaveFormat& format, WaveDoneCallback onDone) override;
    std::unique_ptr<WaveStream> OpenInput(const WaveFormat& format, WaveDoneCallback onData) override;
};

} // namespace sorvel
