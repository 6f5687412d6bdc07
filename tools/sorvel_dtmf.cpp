// sorvel-dtmf: the DTMF core on the command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "Commands.h"

namespace {

void PrintUsage(std::FILE* out)
{
    std::fprintf(out, "usage: sorvel-dtmf COMMAND [ARGS]\n"
                      "commands:\n"
                      "  encode CODE -o OUT.wav [--mark MS] [--blank MS]\n"
                      "  info FILE\n"
                      "  decode [-j N] [--raw RATE] [--book FILE] [--json] [--mode 1|2|3] [--trigger 0-6]\n"
                      "         [--blank SECONDS] [--min-length N] [--live] [--times] FILE...\n"
#ifdef SORVEL_TOOL_LISTEN
                      "  listen [--book FILE] [--json] [--times] [--device NAME] [--mode 1|2|3]\n"
                      "         [--trigger 0-6] [--blank SECONDS] | --list-devices\n"
#endif
                      "Run 'sorvel-dtmf COMMAND --help' for the options of a command.\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        PrintUsage(stderr);
        return sorvel::tools::kExitUsage;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        PrintUsage(stdout);
        return 0;
    }
    for (const sorvel::tools::Command& c : sorvel::tools::kCommands) {
        if (command == c.name)
            return c.run(argc - 1, argv + 1);
    }
    std::fprintf(stderr, "sorvel-dtmf: unknown command '%s'\n", command.c_str());
    PrintUsage(stderr);
    return sorvel::tools::kExitUsage;
}
