// encode: the send stream of a code as an 11025 Hz mono 16-bit WAV file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "Commands.h"
#include "send/SendStream.h"
#include "send/ToneTable.h"

namespace sorvel::tools {

namespace {

void PrintEncodeUsage(std::FILE* out)
{
    std::fprintf(out, "usage: sorvel-dtmf encode CODE -o OUT.wav [--mark MS] [--blank MS]\n"
                      "  Writes the sound the program sends for CODE: 1000 frames of silence, then per\n"
                      "  symbol (0-9 * # A-D, _ for a pause) a tone of MS milliseconds and a gap of MS\n"
                      "  milliseconds, then 200 ms of silence. Other characters are skipped.\n"
                      "  --mark MS   tone length, 0-32767 (default 50; 0 takes the whole 6000-frame tone)\n"
                      "  --blank MS  gap length, 0-32767 (default 50)\n");
}

} // namespace

int RunEncode(int argc, char** argv)
{
    std::string code;
    bool haveCode = false;
    std::string out;
    long mark = 50;
    long blank = 50;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintEncodeUsage(stdout);
            return kExitOk;
        }
        if (arg == "-o" || arg == "--mark" || arg == "--blank") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "sorvel-dtmf encode: %s needs a value\n", arg.c_str());
                PrintEncodeUsage(stderr);
                return kExitUsage;
            }
            const char* value = argv[++i];
            if (arg == "-o") {
                out = value;
                continue;
            }
            const auto ms = ParseBoundedInt(value, 0, 32767);
            if (!ms) {
                std::fprintf(stderr, "sorvel-dtmf encode: %s takes milliseconds 0-32767, not '%s'\n",
                             arg.c_str(), value);
                return kExitUsage;
            }
            (arg == "--mark" ? mark : blank) = *ms;
        } else if (!haveCode && (arg.empty() || arg[0] != '-' || arg.size() == 1)) {
            code = arg;
            haveCode = true;
        } else {
            std::fprintf(stderr, "sorvel-dtmf encode: unexpected argument '%s'\n", arg.c_str());
            PrintEncodeUsage(stderr);
            return kExitUsage;
        }
    }
    if (!haveCode || out.empty()) {
        PrintEncodeUsage(stderr);
        return kExitUsage;
    }

    if (BuildToneTable().failures != 0) {
        std::fprintf(stderr, "sorvel-dtmf encode: out of memory building the tones\n");
        return kExitFailure;
    }
    CWaveIO wave;
    if (!BuildSendStream(wave, code, static_cast<int16_t>(mark), static_cast<int16_t>(blank), nullptr)) {
        std::fprintf(stderr, "sorvel-dtmf encode: out of memory building the sound\n");
        return kExitFailure;
    }
    errno = 0;
    if (!wave.SaveWave(out)) {
        std::fprintf(stderr, "sorvel-dtmf encode: cannot write %s%s%s\n", out.c_str(), errno ? ": " : "",
                     errno ? std::strerror(errno) : "");
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace sorvel::tools
