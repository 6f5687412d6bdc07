// SPDX-License-Identifier: GPL-3.0-or-later
// encode: the send stream of a code as a sound file: the program's 11025 Hz mono 16-bit WAV
// file, or FLAC, Ogg Vorbis or WAV at another rate.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Commands.h"
#include "send/SendStream.h"
#include "send/Symbols.h"
#include "send/ToneTable.h"
#include "shell/Settings.h"
#include "EncodedSound.h"
#include "StandardOutput.h"
#include "Utf8Text.h"

namespace sorvel::tools {

namespace {

// Prefixes the error messages of this command and is handed to FlushStandardOutput too, so a
// failure names the subcommand as well as the program.
constexpr char kWho[] = "sorvel-dtmf encode";
// Both limits are inclusive and go to ParseBoundedInt, the usage text and the error message alike,
// so a change here keeps all three in step. They are long to match the parser's bounds and the %ld
// in the usage text.
constexpr long kLeastRate = 4000;
constexpr long kMostRate = 768000;

void PrintEncodeUsage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: sorvel-dtmf encode CODE -o OUT [--mark MS] [--blank MS] [--rate HZ]\n"
                 "  Writes the sound the program sends for CODE: 1000 frames of silence, then per\n"
                 "  symbol (0-9 * # A-D, _ for a pause) a tone of MS milliseconds and a gap of MS\n"
                 "  milliseconds, then 200 ms of silence. Other characters are skipped; a CODE\n"
                 "  without a single symbol is refused.\n"
                 "  -o OUT      the file to write, '-' for standard output; OUT.flac is FLAC,\n"
                 "              OUT.ogg Ogg Vorbis, any other name (and '-') WAV\n"
                 "  --mark MS   tone length, 0-32767 (default 50; 0 takes the whole 6000-frame tone)\n"
                 "  --blank MS  gap length, 0-32767, decimals too: 0.5 (default 50)\n"
                 "  --rate HZ   sample rate, %ld-%ld (default 11025, the program's own; another\n"
                 "              rate is resampled)\n"
                 "Exit status: 0 written, 1 the file could not be written, 2 bad arguments.\n",
                 kLeastRate, kMostRate);
}

// Hands back the exit status along with printing, so that RunEncode can leave with one return
// statement at each bad argument.
int UsageError(const std::string& what)
{
    std::fprintf(stderr, "%s: %s (see 'sorvel-dtmf encode --help')\n", kWho, what.c_str());
    return kExitUsage;
}

// The characters of the code that are no symbol, each once, for the refusal.
std::string NotSymbols(const std::string& code)
{
    // A character is added only if it is not there yet, so "x!x" gives "x!" in the order of first
    // appearance.
    std::string seen;
    for (const char ch : code)
        if (SymbolIndex(ch) < 0 && seen.find(ch) == std::string::npos)
            seen += ch;
    return EscapeControls(ValidUtf8(seen));
}

// Expects the finished bytes: fopen with "wb" empties an existing file at once, so RunEncode calls
// this last, when nothing before it can fail any more.
bool WriteOut(const std::string& out, const std::string& bytes)
{
    if (out == "-") {
        WriteStandardOutput(bytes);
        return FlushStandardOutput(kWho);
    }
    // Cleared first, so that a failure which sets no errno is reported as plain "write error" and
    // not with the reason of some earlier call.
    errno = 0;
    std::FILE* file = std::fopen(out.c_str(), "wb");
    bool ok = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int err = errno;
    if (file) {
        // The call stands before "&& ok" so that it runs even after a short write. Flushing brings
        // out errors, such as a full disk, that fwrite's buffering had hidden.
        ok = std::fflush(file) == 0 && ok;
        // Only the first error is kept; a later one from flushing or closing is often just its
        // consequence.
        if (!ok && err == 0)
            err = errno;
        // The file is closed whatever happened before, and a failing close counts as a failed
        // write.
        ok = std::fclose(file) == 0 && ok;
        if (!ok && err == 0)
            err = errno;
    }
    if (!ok)
        std::fprintf(stderr, "%s: cannot write %s: %s\n", kWho, EscapeControls(ValidUtf8(out)).c_str(),
                     err ? std::strerror(err) : "write error");
    return ok;
}

// Frames of a gap of ms milliseconds at the program's rate, as the program counts whole ones;
// a gap shorter than a frame is one frame, not the whole buffer that 0 frames would take.
uint32_t GapFrames(double ms)
{
    // Zero stays zero and so keeps its meaning of a whole buffer; only a gap above zero is raised
    // to at least one frame.
    if (ms <= 0)
        return 0;
    // Rounds down: 50 ms is 551.25 frames and gives 551, 0.5 ms is 5.51 and gives 5, while 0.05 ms
    // is 0.55 and would give 0, so it becomes 1. The longest gap, 32767 ms, is 361256 frames, far
    // inside 32 bits.
    return std::max<uint32_t>(1, static_cast<uint32_t>(std::floor(ms * kSampleRate / 1000.0)));
}

} // namespace

// Works in three stages: read and check the arguments (status 2 on a mistake), build the sound and
// encode it in memory, then write it out (status 1 on a failure in either). No output is opened
// before the bytes are complete.
int RunEncode(int argc, char** argv)
{
    std::string code;
    // Kept apart from the text because an empty CODE can be given: it then gets "the code is
    // empty" and not "no CODE given".
    bool haveCode = false;
    std::string out;
    long mark = 50;
    // A double, unlike the mark, since gaps may have decimals; GapFrames does the rounding to
    // frames.
    double blank = 50;
    long rate = kSampleRate;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintEncodeUsage(stdout);
            return FlushStandardOutput(kWho) ? kExitOk : kExitFailure;
        }
        if (arg == "-o" || arg == "--mark" || arg == "--blank" || arg == "--rate") {
            if (i + 1 >= argc)
                return UsageError(arg + " needs a value");
            // Takes the next argument as it is, even one starting with a dash, which is what lets
            // "-o -" name standard output. When an option is repeated, the last value wins.
            const char* value = argv[++i];
            if (arg == "-o") {
                out = value;
                continue;
            }
            if (arg == "--blank") {
                const auto ms = ParseBoundedNumber(value, 0, 32767);
                if (!ms)
                    return UsageError(arg + " takes milliseconds 0-32767 (decimals too: 0.5), not '" + value + "'");
                blank = *ms;
                continue;
            }
            const bool isRate = arg == "--rate";
            // The two options share this path and differ only in their bounds. The upper bound of
            // 32767 for the mark is also what makes the later cast to int16_t lossless.
            const auto n = isRate ? ParseBoundedInt(value, kLeastRate, kMostRate) : ParseBoundedInt(value, 0, 32767);
            if (!n)
                return UsageError(isRate ? arg + " takes a rate " + std::to_string(kLeastRate) + "-" +
                                               std::to_string(kMostRate) + " Hz, not '" + value + "'"
                                         : arg + " takes milliseconds 0-32767, not '" + value + "'");
            (isRate ? rate : mark) = *n;
        } else if (!haveCode && (arg.empty() || arg[0] != '-' || arg.size() == 1)) {
            // The first argument that is no option is the CODE, a lone "-" included. A longer one
            // starting with a dash is refused as unexpected, as is a second CODE.
            code = arg;
            haveCode = true;
        } else {
            return UsageError("unexpected argument '" + arg + "'");
        }
    }
    if (!haveCode)
        return UsageError("no CODE given");
    if (out.empty())
        return UsageError("no output file given (-o OUT, '-' for standard output)");
    // One symbol is enough: "12x3" passes.
    bool sendable = false;
    for (const char ch : code)
        sendable = sendable || SymbolIndex(ch) >= 0;
    if (!sendable)
        return UsageError(code.empty() ? "the code is empty"
                                       : "the code has no symbol to send (0-9 * # A-D, _ for a pause): '" +
                                             NotSymbols(code) + "' " +
                                             (NotSymbols(code).size() == 1 ? "is" : "are") + " none");
    // Settled before any sound is built, so a name with an unsupported extension counts as a bad
    // argument. The "-" of standard output has no extension and gives WAV.
    const auto kind = KindForName(out);
    if (!kind)
        return UsageError("cannot write the format " + out + " asks for; name it .wav, .flac or .ogg");

    if (BuildToneTable().failures != 0) {
        std::fprintf(stderr, "%s: out of memory building the tones\n", kWho);
        return kExitFailure;
    }
    CWaveIO wave;
    // The mark is converted by MsToFrames but the gap by GapFrames, because only the gap can hold
    // a fraction of a millisecond.
    if (!BuildSendStreamOfFrames(wave, code, MsToFrames(static_cast<int16_t>(mark)), GapFrames(blank), nullptr)) {
        std::fprintf(stderr, "%s: out of memory building the sound\n", kWho);
        return kExitFailure;
    }
    std::string bytes;
    std::string reason;
    bool made = false;
    // Both conditions are needed: FLAC or Ogg at 11025 Hz takes the other branch without
    // resampling, and WAV at 48000 Hz takes it with resampling.
    if (*kind == SoundFileKind::kWav && rate == kSampleRate) {
        made = ProgramWavBytes(wave, bytes, reason); // the program's own file, comment chunk included
    } else {
        // The byte length counts what the stream appended; 16-bit mono samples.
        std::vector<int16_t> samples(wave.Samples16(), wave.Samples16() + wave.ByteLength() / 2);
        std::vector<int16_t> resampled;
        if (rate != kSampleRate) {
            made = ResampleFrom11025(samples.data(), samples.size(), static_cast<uint32_t>(rate), resampled, reason);
            // From here on samples holds what is to be encoded, whether or not it was resampled.
            samples.swap(resampled);
        } else {
            made = true;
        }
        // After a failed resampling the encoder is not run, so reason still tells why the
        // resampling failed.
        made = made && SoundFileBytes(samples, static_cast<uint32_t>(rate), *kind, bytes, reason);
    }
    if (!made) {
        std::fprintf(stderr, "%s: %s\n", kWho, reason.c_str());
        return kExitFailure;
    }
    return WriteOut(out, bytes) ? kExitOk : kExitFailure;
}

} // namespace sorvel::tools
