// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fixed tables the program's detector reads: the window and the twiddles of its transform,
// and the analysis bins of the eight tones it listens for. Built whole by the constructor and
// only read afterwards, so one object may serve any number of detectors on any threads.

#include <cstdint>

#include "receive/DetectorConstants.h"

namespace sorvel {

struct AnalysisTables {
    AnalysisTables();

    double window[kFftSize];       // Hann window over the points of one transform
    double cosTable[kFftSize / 2]; // cos(j*pi/128)
    double sinTable[kFftSize / 2]; // sin(-j*pi/128)
    int16_t rowBin[4];             // lower bin of each row tone's two-bin window
    int16_t colBin[4];             // the same for the column tones
};

} // namespace sorvel
