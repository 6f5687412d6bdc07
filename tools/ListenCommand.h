// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// listen: live reception from the sound card's input, without a window. Built into a helper
// program of its own, so that the Qt libraries load only for it and not for every decode.

namespace sorvel::tools {

// argv[0] is the command's own name.
int RunListenCommand(int argc, char** argv);

} // namespace sorvel::tools
