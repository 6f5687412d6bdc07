// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Geometry of one analysed block and the fixed limits of the detector.

#include <cstdint>

namespace sorvel {

constexpr uint32_t kBlockSamples = 512; // input samples of one block (46.4 ms at 11025 Hz)
constexpr int kDecimate = 2;            // every 2nd sample, no filtering
constexpr int kFftSize = 256;           // points of the transform
constexpr int kMagnitudeBins = 128;     // bins kept of the transform
constexpr int kFirstBin = 26;           // 559.86 Hz, lowest bin looked at
constexpr int kLastBin = 97;            // 2088.72 Hz, highest bin computed (monitor only)
constexpr int kLastTestedBin = 96;      // the detection rules stop here

constexpr int kMagnitudeCap = 32767; // a bin magnitude is held in 16 bits
constexpr int kClipLimit = 32765;    // a sample beyond +-32765 counts as clipped

} // namespace sorvel
