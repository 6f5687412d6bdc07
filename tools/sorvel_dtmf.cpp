// SPDX-License-Identifier: GPL-3.0-or-later
// sorvel-dtmf: the DTMF core on the command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "Commands.h"
#include "StandardOutput.h"

namespace {

// Picks a command by the first argument and turns its result into the exit status. main answers
// help and version itself, or looks the name up in kCommands and runs that entry. These paths
// return through Finish, which flushes standard output, so a success whose output could not be
// written becomes a failure. A missing or unknown command is reported on stderr and gives
// kExitUsage.
void PrintUsage(std::FILE* out)
{
    std::fprintf(out, "usage: sorvel-dtmf COMMAND [ARGS]\n"
                      "commands:\n"
                      "  encode CODE -o OUT [--mark MS] [--blank MS] [--rate HZ]\n"
                      "  info FILE\n"
                      "  decode [--detector standard|program] [--floor DB] [--channel N|mix|each]\n"
                      "         [-j N] [--raw RATE] [--book FILE] [--json] [--mode 1|2|3] [--trigger 0-6]\n"
                      "         [--blank SECONDS] [--min-length N] [--live] [--times] FILE...\n"
#ifdef SORVEL_TOOL_LISTEN
                      "  listen [--detector program|standard] [--floor DB] [--book FILE] [--json]\n"
                      "         [--times] [--digits] [--device NAME] [--mode 1|2|3] [--trigger 0-6]\n"
                      "         [--blank SECONDS] | --list-devices\n"
#endif
                      "  book list|add|remove|import|export FILE ...\n"
                      "Run 'sorvel-dtmf COMMAND --help' for the options of a command,\n"
                      "'sorvel-dtmf --version' for the version.\n");
}

int Finish(int status)
{
    // Help, info, book...: a command that printed must have been read.
    if (!sorvel::tools::FlushStandardOutput("sorvel-dtmf") && status == sorvel::tools::kExitOk)
        return sorvel::tools::kExitFailure;
    // A command that has already failed keeps its own status, whether or not the flush worked.
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace sorvel::tools;
    if (argc < 2) {
        std::fprintf(stderr, "sorvel-dtmf: no command given (see 'sorvel-dtmf --help')\n");
        return kExitUsage;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        PrintUsage(stdout);
        return Finish(kExitOk);
    }
    if (command == "--version" || command == "-V") {
        std::printf("sorvel-dtmf %s\nLicense: GPL-3.0-or-later\n", SORVEL_VERSION);
        return Finish(kExitOk);
    }
    for (const Command& c : kCommands) {
        // The program's name is dropped, so a command finds its own name in argv[0]: 'sorvel-dtmf
        // info a.wav' has argc 3, and info is run with 2 arguments, info and a.wav.
        if (command == c.name)
            return Finish(c.run(argc - 1, argv + 1));
    }
    std::fprintf(stderr, "sorvel-dtmf: unknown command '%s' (see 'sorvel-dtmf --help')\n", command.c_str());
    return kExitUsage;
}
