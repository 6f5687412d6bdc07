// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound card: the system's default output and input (what the wave mapper was), through
// Qt Multimedia. Streams must be opened, used and destroyed on the thread of the application
// object, whose event loop delivers their done callbacks; without an application object
// every open fails.

#include <string>
#include <vector>

#include "sound/WaveDevice.h"

namespace sorvel {

struct InputDeviceInfo {
    std::string id;          // the system's name for it, stable across runs
    std::string description; // what the user sees (UTF-8)
    bool isDefault = false;
};

class QtWaveDevices : public WaveDevices {
  public:
    // The inputs the system offers now; empty without an application object.
    static std::vector<InputDeviceInfo> InputDevices();
    // Records from the input with this id, or else this description, instead of the
    // system's default; false, changing nothing, when there is none.
    bool SelectInput(const std::string& idOrDescription);

    // Null when there is no such device or it does not take the format.
    std::unique_ptr<WaveStream> OpenOutput(const WaveFormat& format, WaveDoneCallback onDone) override;
    std::unique_ptr<WaveStream> OpenInput(const WaveFormat& format, WaveDoneCallback onData) override;
    int CloseForExit(int settleMs) override;

  private:
    std::string m_inputId; // empty: the default input
};

} // namespace sorvel
