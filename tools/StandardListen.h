// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// listen with the standard detector: the sound card's input fed to it as it is recorded, each
// code printed once the blank time has passed after it, until a stop signal.

#include <string>

#include "ListenHost.h"
#include "StopSignals.h"
#include "sound/WaveDevice.h"

namespace sorvel::tools {

struct StandardListenSettings {
    double floorDb = -50.0;
    double blankSeconds = 3;
    bool digits = false; // every digit the moment it ends instead of the codes
};

// Runs the application's event loop until a stop signal arrives or the input fails; returns the
// exit code. Messages go to standard error.
int RunStandardListen(WaveDevices& devices, ListenHost& host, const StandardListenSettings& settings,
                      StopSignals& stopSignals);

} // namespace sorvel::tools
