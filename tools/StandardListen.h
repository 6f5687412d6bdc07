// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// listen with the standard detector: the sound card's input fed to it as it is recorded, each
// code printed once the blank time has passed after it, until a stop signal.

#include <string>

#include "ListenHost.h"
#include "sound/WaveDevice.h"

namespace sorvel::tools {

struct StandardListenSettings {
    double floorDb = -50.0;
    int16_t blankSeconds = 3;
};

// Runs the application's event loop until a signal arrives on stopFd (a signalfd) or the input
// fails; returns the exit code. Messages go to standard error.
int RunStandardListen(WaveDevices& devices, ListenHost& host, const StandardListenSettings& settings,
                      int stopFd);

} // namespace sorvel::tools
