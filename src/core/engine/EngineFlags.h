// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine's flag word and the ids of the timers the host runs for it.

#include <cstdint>

namespace sorvel {

constexpr uint16_t MODE_DIRECT = 0x0001;  // keypad keys sound at once
constexpr uint16_t MODE_PLAY = 0x0100;    // a playback of the engine runs
constexpr uint16_t MODE_RECEIVE = 0x0200; // a reception or a wave-file analysis runs
constexpr uint16_t MODE_BUSY = 0x0400;    // the current tick has analysed a block
constexpr uint16_t MODE_HALT = 0x0800;    // receiving with the recorder stopped (backlog)
constexpr uint16_t MODE_KEYTONE = 0x1000; // the running playback is a key tone
constexpr uint16_t MODE_FILE = 0x2000;    // a wave-file analysis runs

constexpr int kPanelTimer = 1; // one-shot, first drawing of the status panel
constexpr int kPanelTimerMs = 30;
constexpr int kReceiveTimer = 500; // one receive tick
constexpr int kFileTimer = 501;    // one wave-file analysis tick
constexpr int kTickTimerMs = 300;

} // namespace sorvel
