// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text shown for a sound or memory error number (playback start code + 10, recording
// start code + 20, 1 for memory).

namespace sorvel {

constexpr int kNoMemoryError = 1;
constexpr int kPlayErrorBase = 10; // + the start code of Play
constexpr int kOutputLostError = 15; // the output device failed while playing

const char* SoundErrorText(int code);

} // namespace sorvel
