// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a command prints must reach its reader: a full disk or a closed pipe is a failure of
// the command, not something to pass over in silence.

#include <string_view>

namespace sorvel::tools {

// Writes the bytes to standard output, keeping the reason of a failure for the flush.
void WriteStandardOutput(std::string_view bytes);

// Flushes standard output. False when anything printed so far was lost, after telling so on
// standard error in one line beginning with `who` ("sorvel-dtmf info"), once a run.
bool FlushStandardOutput(const char* who);

} // namespace sorvel::tools
