// SPDX-License-Identifier: GPL-3.0-or-later
// sorvel-dtmf-listen: what `sorvel-dtmf listen` runs.
#include <unistd.h>

#include <cstdio>

#include "ListenCommand.h"

int main(int argc, char** argv)
{
    const int status = sorvel::tools::RunListenCommand(argc, argv);
    // Ended without the static destructors: Qt 6.4 tears its PulseAudio connection down there
    // while the connection's own thread may still be reading from it, and libpulse aborts.
    // Nothing is left to write but what is flushed here.
    const bool flushed = std::fflush(nullptr) == 0;
    _exit(flushed ? status : 1);
}
