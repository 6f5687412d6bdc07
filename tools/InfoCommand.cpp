// info: the format and comment of a WAV file, or why it cannot be read.
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Commands.h"
#include "sound/CWaveIO.h"

namespace sorvel::tools {

namespace {

void PrintInfoUsage(std::FILE* out)
{
    std::fprintf(out, "usage: sorvel-dtmf info FILE\n"
                      "  Prints the rate, channels, bits, frames and comment of a RIFF WAVE file.\n");
}

// Appends the UTF-8 of the one CP932 character in [p, p + len); false when it is none.
bool AppendCharacter(iconv_t cd, const char* p, std::size_t len, std::string& out)
{
    char in[2] = {};
    std::memcpy(in, p, len);
    char* inp = in;
    char utf8[8];
    char* outp = utf8;
    std::size_t inLeft = len;
    std::size_t outLeft = sizeof utf8;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
        return false;
    out.append(utf8, outp);
    return true;
}

// The comment's code-page-932 bytes as UTF-8 for the terminal. Bytes that are no valid
// CP932 and control characters (a file could carry escape sequences) are shown as \xNN.
std::string CommentForTerminal(const std::string& cp932)
{
    const iconv_t cd = iconv_open("UTF-8", "CP932");
    const bool canConvert = cd != reinterpret_cast<iconv_t>(-1);
    std::string out;
    for (std::size_t i = 0; i < cp932.size();) {
        const auto byte = static_cast<unsigned char>(cp932[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += cp932[i++];
            continue;
        }
        // A single-byte character (half-width kana) or a lead byte with its trail byte.
        std::size_t len = 0;
        if (canConvert && byte >= 0x80) {
            if (AppendCharacter(cd, &cp932[i], 1, out))
                len = 1;
            else if (i + 1 < cp932.size() && AppendCharacter(cd, &cp932[i], 2, out))
                len = 2;
        }
        if (len == 0) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
            len = 1;
        }
        i += len;
    }
    if (canConvert)
        iconv_close(cd);
    return out;
}

const char* LoadCodeReason(int code)
{
    switch (code) {
    case kLoadCannotOpen: return "the file cannot be opened for reading";
    case kLoadNotPcmWave: return "not a PCM RIFF WAVE file";
    case kLoadNoMemory: return "the sample buffer cannot be allocated";
    case kLoadShortRead: return "the samples cannot be read in full";
    default: return "unknown load failure";
    }
}

} // namespace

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
            std::fprintf(stderr, "sorvel-dtmf info: unexpected argument '%s' (see 'sorvel-dtmf info --help')\n",
                         arg.c_str());
            return kExitUsage;
        }
        file = arg;
    }
    if (file.empty()) {
        std::fprintf(stderr, "sorvel-dtmf info: no FILE given (see 'sorvel-dtmf info --help')\n");
        return kExitUsage;
    }
    CWaveIO wave;
    const int code = wave.LoadWave(file);
    if (code != kLoadOk) {
        std::fprintf(stderr, "sorvel-dtmf info: %s: load code %d: %s\n", file.c_str(), code,
                     LoadCodeReason(code));
        return kExitFailure;
    }
    const WaveFormat& f = wave.Format();
    std::printf("rate: %u Hz\nchannels: %u\nbits: %u\nframes: %u\ncomment: %s\n", f.nSamplesPerSec,
                f.nChannels, f.wBitsPerSample, wave.FrameCount(), CommentForTerminal(wave.m_comment).c_str());
    return kExitOk;
}

} // namespace sorvel::tools
