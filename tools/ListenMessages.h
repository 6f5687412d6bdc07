// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// listen's messages in its own words: why the sound system gives nothing to record, and the
// receiver's messages, which the program shows in its windows in Japanese.

#include <string>

namespace sorvel::tools {

// Why nothing can be recorded, in a line: no sound server answers, or it offers no input.
// Empty when there is an input. Needs the application object.
std::string NoSoundInputReason();

// The English line for a message of the receiver (CP932 text, as the window would show it);
// a text it does not know is converted as it is.
std::string ListenMessage(const std::string& engineText);

} // namespace sorvel::tools
