// SPDX-License-Identifier: GPL-3.0-or-later
// sorvel-dtmf-listen: what `sorvel-dtmf listen` runs.
#include "ListenCommand.h"

int main(int argc, char** argv)
{
    return sorvel::tools::RunListenCommand(argc, argv);
}
