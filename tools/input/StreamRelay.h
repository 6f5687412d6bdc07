// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The first bytes of a stream, already taken to see what it holds, put back in front of the
// rest of it for a reader that must see the stream from its start (libsndfile): a pipe fed by
// a thread of its own.

#include <string>

namespace sorvel::tools {

// Starts feeding head, then everything read from fd, into a pipe; its reading end, or -1 when
// no pipe or thread can be had. The thread owns fd from here (closed either way) and ends at
// the end of fd or once the reading end is closed; nothing waits for it, as a stream may not
// end while its reader has stopped.
int StartStreamRelay(std::string head, int fd);

} // namespace sorvel::tools
