// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound of a send and of a key tone, cut from the tone buffers: lead-in silence,
// the tones with their gaps, tail silence.

#include <cstdint>
#include <string_view>

#include "sound/CWaveIO.h"

namespace sorvel {

constexpr uint32_t kLeadInFrames = 1000; // about 90.7 ms before every send and key tone
constexpr uint32_t kTailFrames = 2205;   // 200 ms after it

// Frames of a millisecond setting: the product is formed signed, divided unsigned.
uint32_t MsToFrames(int16_t ms);

// Fills wave (format set here, 11025 Hz mono 16-bit, notifying window) with the stream of
// code: per symbol the tone cut to markMs and silence cut to blankMs; bytes that are no
// symbol are skipped. False when memory could not be obtained; wave is then unusable.
bool BuildSendStream(CWaveIO& wave, std::string_view code, int16_t markMs, int16_t blankMs,
                     WaveNotify* window);
// The same with the tone and the gap in frames (0: the whole buffer, as for 0 ms).
bool BuildSendStreamOfFrames(CWaveIO& wave, std::string_view code, uint32_t markFrames, uint32_t blankFrames,
                             WaveNotify* window);

// What building a key tone came to.
enum class KeyToneBuild { kOk, kNoTone, kNoTail };

// Fills wave with the key tone of digit index 0-15 cut to directMs. kNoTone: the tone could
// not be appended (wave unusable); kNoTail: it plays without its tail silence.
KeyToneBuild BuildKeyToneStream(CWaveIO& wave, int16_t symbol, int16_t directMs, WaveNotify* window);

} // namespace sorvel
