// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The streams this process has closed with the sound server, for the exit: output streams
// still playing their last frames out, and when the latest stream was closed.

#include <QAudioSink>
#include <memory>

#include "qtaudio/LaterDeleter.h"

namespace sorvel {

// A stream was closed with the server just now.
void NoteStreamClosed();

// Keeps a sink whose data the server has all open for ms more, so that its last frames are
// played out before it is closed. The sink must no longer read from anything.
void LetPlayOut(std::unique_ptr<QAudioSink, LaterDeleter> sink, int ms);

// Closes every sink still playing out; then how many milliseconds of settleMs are left since
// the latest stream was closed (0 when none ever was, or long enough ago).
int CloseStreamsForExit(int settleMs);

} // namespace sorvel
