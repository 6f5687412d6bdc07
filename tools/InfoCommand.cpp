// info: the format and comment of a WAV file, or why it cannot be read.
#include <cstdio>
#include <string>

#include "sound/CWaveIO.h"
#include "tools/Commands.h"

namespace sorvel::tools {

namespace {

void PrintInfoUsage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: sorvel-dtmf info FILE\n"
                 "  Prints the rate, channels, bits, frames and comment of a RIFF WAVE file.\n");
}

const char* LoadCodeReason(int code)
{
    switch (code) {
    case kLoadCannotOpen: return "the file cannot be opened for reading";
    case kLoadNotPcmWave: return "not a PCM RIFF WAVE file";
    case kLoadNoMemory: return "the samples do not fit in memory";
    case kLoadShortRead: return "the samples cannot be read in full";
    default: return "unknown load failure";
    }
}

}  // namespace

int RunInfo(int argc, char** argv)
{
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintInfoUsage(stdout);
            return kExitOk;
        }
        if (!file.empty() || (arg.size() > 1 && arg[0] == '-')) {
            std::fprintf(stderr, "sorvel-dtmf info: unexpected argument '%s'\n", arg.c_str());
            PrintInfoUsage(stderr);
            return kExitUsage;
        }
        file = arg;
    }
    if (file.empty()) {
        PrintInfoUsage(stderr);
        return kExitUsage;
    }
    CWaveIO wave;
    const int code = wave.LoadWave(file);
    if (code != kLoadOk) {
        std::fprintf(stderr, "sorvel-dtmf info: %s: load code %d: %s\n", file.c_str(), code, LoadCodeReason(code));
        return kExitFailure;
    }
    const WaveFormat& f = wave.Format();
    std::printf("rate: %u Hz\nchannels: %u\nbits: %u\nframes: %u\ncomment: %s\n", f.nSamplesPerSec,
                f.nChannels, f.wBitsPerSample, wave.FrameCount(), wave.m_comment.c_str());
    return kExitOk;
}

}  // namespace sorvel::tools
