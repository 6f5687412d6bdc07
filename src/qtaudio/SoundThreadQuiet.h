// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exit of a process that used the Qt sound devices. Qt's sound system disconnects from
// the sound server at exit without holding the lock of the sound library's own thread, so
// when that thread is still answering the server (events about the streams just closed) the
// library aborts ("Assertion 'pd' failed at pdispatch.c", "!e->dead" in mainloop.c). Waiting
// until that thread has gone quiet takes the exit out of that window.

namespace sorvel {

constexpr int kSoundThreadQuietMs = 20;  // the thread has not run for this long
constexpr int kSoundThreadLimitMs = 500; // and no process waits longer than this for it

// Makes the process's exit wait for the quiet (once, whatever the number of calls). To be
// called after Qt's sound system has been used: an exit handler registered after Qt's own
// runs before it.
void WaitForSoundThreadQuietAtExit();

// Waits until the sound library's threads of this process ("threaded-ml") have not run for
// quietMs, at most limitMs; whether they went quiet. At once when there are none.
bool WaitForSoundThreadQuiet(int quietMs = kSoundThreadQuietMs, int limitMs = kSoundThreadLimitMs);

} // namespace sorvel
