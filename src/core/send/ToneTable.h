// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tone buffers every sent tone is cut from, built once at start-up.

#include <cstdint>

#include "send/Symbols.h"
#include "sound/CWaveIO.h"

namespace sorvel {

constexpr uint32_t kToneSamples = 6000;  // frames per tone buffer (about 544 ms)
constexpr double kToneAmplitude = 12000; // per single sine
constexpr double kPi = 3.1415926;        // the value the phase was always computed with

extern CWaveIO g_singleTone[8];    // 0-3 row tones, 4-7 column tones
extern CWaveIO g_tone[kToneCount]; // by symbol index; 16 is silence

// What went wrong while building, for the caller to show as "メモリエラー" / "DTMF".
struct ToneBuildResult {
    int failures = 0;
};

ToneBuildResult BuildToneTable();

} // namespace sorvel
