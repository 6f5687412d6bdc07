// SPDX-License-Identifier: GPL-3.0-or-later
// info: the format and comment of a WAV file, or why it cannot be read.
#include <iconv.h>
#include <sndfile.h>

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Commands.h"
#include "FrameSource.h"
#include "SndfileOpen.h"
#include "Utf8Text.h"
#include "sound/CWaveIO.h"

namespace sorvel::tools {

namespace {

void PrintInfoUsage(std::FILE* out)
{
    std::fprintf(out, "usage: sorvel-dtmf info FILE\n"
                      "  Describes a sound file as decode reads it: its format, encoding, rate, channels,\n"
                      "  bits (of integer PCM), frames, length, and the comment of the program's own\n"
                      "  files (voice records).\n");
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

// What libsndfile calls the container and the encoding of the file; empty when it cannot open it
// (a WAV file whose sizes are placeholders, which decode still reads).
struct FormatNames {
    std::string format;
    std::string encoding;
    int bits = 0; // of an integer PCM sample, 0 for other encodings
};

FormatNames NamesOf(const std::string& path)
{
    FormatNames names;
    SF_INFO info{};
    std::string reason;
    SNDFILE* file = OpenWithSndfile(path, info, reason);
    if (!file)
        return names;
    SF_FORMAT_INFO major{};
    major.format = info.format & SF_FORMAT_TYPEMASK;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &major, sizeof major) == 0 && major.name)
        names.format = major.name;
    SF_FORMAT_INFO sub{};
    sub.format = info.format & SF_FORMAT_SUBMASK;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &sub, sizeof sub) == 0 && sub.name)
        names.encoding = sub.name;
    switch (info.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8: names.bits = 8; break;
    case SF_FORMAT_PCM_16: names.bits = 16; break;
    case SF_FORMAT_PCM_24: names.bits = 24; break;
    case SF_FORMAT_PCM_32: names.bits = 32; break;
    default: break;
    }
    sf_close(file);
    return names;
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
    // What decode reads, read as decode reads it: the length is what can be decoded.
    std::string error;
    const std::unique_ptr<FrameSource> source = OpenFrameSource(file, 0, RawFormat{}, error);
    if (!source) {
        std::fprintf(stderr, "sorvel-dtmf info: %s: %s\n", EscapeControls(file).c_str(), error.c_str());
        return kExitFailure;
    }
    std::vector<float> piece(std::size_t{4096} * source->Channels());
    uint64_t frames = 0;
    for (long got; (got = source->Read(piece.data(), 4096)) != 0;) {
        if (got < 0) {
            std::fprintf(stderr, "sorvel-dtmf info: %s: %s\n", EscapeControls(file).c_str(),
                         source->Error().c_str());
            return kExitFailure;
        }
        frames += static_cast<uint64_t>(got);
    }
    const FormatNames names = NamesOf(file);
    // The comment of the program's own files (voice records among them).
    CWaveIO wave;
    const std::string comment = wave.LoadComment(file) == kLoadOk ? CommentForTerminal(wave.m_comment) : "";
    std::printf("format: %s\nencoding: %s\nrate: %u Hz\nchannels: %u\n",
                names.format.empty() ? "WAV (as a stream)" : names.format.c_str(),
                names.encoding.empty() ? "PCM" : names.encoding.c_str(), source->Rate(), source->Channels());
    if (names.bits != 0)
        std::printf("bits: %d\n", names.bits);
    std::printf("frames: %llu\nlength: %.3f s\ncomment: %s\n", static_cast<unsigned long long>(frames),
                static_cast<double>(frames) / source->Rate(), comment.c_str());
    if (!source->Warning().empty())
        std::fprintf(stderr, "sorvel-dtmf info: %s: warning: %s\n", EscapeControls(file).c_str(),
                     source->Warning().c_str());
    return kExitOk;
}

} // namespace sorvel::tools
