// SPDX-License-Identifier: GPL-3.0-or-later
// The arguments of decode.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "Commands.h"
#include "DecodeOptions.h"

namespace sorvel::tools {

void PrintDecodeUsage(std::FILE* out)
{
    // The text is a printf format, so a percent sign meant for the reader has to be doubled, as in
    // the pitch tolerance.
    std::fprintf(out,
                 "usage: sorvel-dtmf decode [OPTIONS] FILE...\n"
                 "  Prints the DTMF codes found in each FILE, one a line, files in the order given;\n"
                 "  with more than one FILE each line starts with the file name and a colon. FILE is\n"
                 "  a sound file (WAV, FLAC, Ogg, AIFF, ...) or, with --raw, headerless samples; '-'\n"
                 "  reads standard input as a stream and prints each code as soon as it is finished;\n"
                 "  so does a FILE that is a named pipe.\n"
                 "Detectors:\n"
                 "  standard (the default) finds the keys of recordings made anywhere: it judges\n"
                 "  every tone against the other tones and the rest of the sound, not against a\n"
                 "  level, so quiet (down to -50 dBFS per tone), loud, noisy and slightly off-pitch\n"
                 "  (up to +-2 %%) recordings decode alike; it reads each file at its own rate.\n"
                 "  program is the program's own analysis, exactly as its wave-file analysis runs\n"
                 "  it (11025 Hz, a trigger level, three strictness levels): what the program's\n"
                 "  window would find in the same file.\n"
                 "  --detector NAME   standard or program; --mode, --trigger and --live alone\n"
                 "                    select program\n"
                 "  --floor DB        standard: the weakest tone taken, -120 to 0 dBFS (default -50)\n"
                 "  --channel WHICH   N (from 1): that channel alone; mix: the mean of all (the\n"
                 "                    default); each: every channel on its own, each line naming\n"
                 "                    its channel (after the file name, \"N:\"; JSON \"channel\")\n"
                 "  -j, --jobs N      files decoded at once (default: one per processor)\n"
                 "  --raw RATE        FILE holds headerless samples at RATE Hz, 4000-768000\n"
                 "  --raw-format F    their encoding: s16le (default), s8, u8, s16be, s24le, s32le,\n"
                 "                    f32le, mulaw, alaw\n"
                 "  --raw-channels N  their channels, interleaved, mixed to one (default 1)\n"
                 "  --book FILE       name each code from a code book (\"dtmflst.dt\" format): a tab\n"
                 "                    and the title of the first entry holding exactly that code\n"
                 "  --json            one JSON object a line: file, time, code, name\n"
                 "  -H, --with-filename  the file name before every line, also for one FILE\n"
                 "  -h, --no-filename    no file name, also for several FILEs\n"
                 "  -L, --files-without-codes  the names of the FILEs without a code, instead of codes\n"
                 "  --null            a NUL byte after each file name instead of the colon or line\n"
                 "                    end, for names that hold any byte (xargs -0); names are\n"
                 "                    written as they are, control characters otherwise as \\xNN\n"
                 "  --blank SECONDS   silence that ends a code, 0-32767, decimals too (default 3;\n"
                 "                    the program's analysis: whole seconds)\n"
                 "  --min-length N    leave out codes shorter than N characters (default 1)\n"
                 "  --times           put the start of each code (its first digit's; the program's\n"
                 "                    analysis: the onset of its last symbol after a pause), in\n"
                 "                    seconds from the start of the input, and a tab before it;\n"
                 "                    JSON has \"start\" and \"end\" beside \"time\" (standard)\n"
                 "  --digits          standard: every digit the moment it ends instead of the\n"
                 "                    codes (JSON: symbol, start, end), for live pipelines\n"
                 "Options of the program's analysis:\n"
                 "  --mode N          analysis level \"ﾚﾍﾞﾙN\": 1 strictest, 3 most lenient (default 2)\n"
                 "  --trigger N       trigger level: 0 none, N = -5N dB (default 2, -10dB)\n"
                 "  --live            the rules of live reception instead of file analysis\n"
                 "                    for files (a stream keeps the file analysis)\n"
                 "Exit status: 0 every input read to its end (a stream ended by SIGINT or SIGTERM\n"
                 "counts) and every line written; 1 an input could not be read or the output not\n"
                 "written (the other inputs are still decoded); 2 bad arguments or code book;\n"
                 "130 or 143 SIGINT or SIGTERM stopped the run before every input was decoded.\n");
}

namespace {

// Returns the usage exit status so that a caller can report and leave in one statement. The
// message goes to stderr, which keeps it out of the codes on standard output.
int UsageError(const std::string& what)
{
    std::fprintf(stderr, "sorvel-dtmf decode: %s (see 'sorvel-dtmf decode --help')\n", what.c_str());
    return kExitUsage;
}

struct NumericOption {
    // Must match a branch in Store: a name added to the table without one there would end up
    // setting the number of jobs.
    const char* name;
    // Both ends are allowed values: --mode takes 1 and 3, but neither 0 nor 4.
    long lo, hi;
};

// The options that take a number, with their ranges.
constexpr NumericOption kNumeric[] = {
    {"--mode", 1, 3},    {"--trigger", 0, 6}, {"--min-length", 0, 65535},
    {"--jobs", 1, 1024}, {"-j", 1, 1024},     {"--raw", 4000, 768000},  {"--raw-channels", 1, 64},
};

// The options that only the program's analysis has.
bool IsProgramOption(const std::string& name)
{
    // Any of these selects the program's analysis when --detector is absent and is refused beside
    // --detector standard.
    return name == "--mode" || name == "--trigger" || name == "--live";
}

// --channel N|mix|each
std::optional<int> ParseChannel(const std::string& text)
{
    // The two words are tried before the number, so whatever is neither a word nor a whole number
    // from 1 to 65535 gives nullopt and a usage error.
    if (text == "mix")
        return kChannelMix;
    if (text == "each")
        return kChannelEach;
    const auto n = ParseBoundedInt(text, 1, 65535);
    return n ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
}

// Expects a value already checked against its range in kNumeric; that is what keeps the narrowing
// casts from losing anything, such as 65535 channels being cut down to 16 bits.
void Store(const std::string& name, long value, DecodeOptions& o)
{
    // Levels count from 1 on the command line and from 0 in the options: --mode 3 is stored as 2.
    if (name == "--mode")
        o.mode = static_cast<int16_t>(value - 1);
    else if (name == "--trigger")
        o.trigger = static_cast<int>(value);
    else if (name == "--min-length")
        o.minLength = static_cast<std::size_t>(value);
    else if (name == "--raw")
        o.rawRate = static_cast<uint32_t>(value);
    else if (name == "--raw-channels")
        o.raw.channels = static_cast<uint16_t>(value);
    else
        o.jobs = static_cast<unsigned>(value);
}

} // namespace

// Returns 0 when decoding can go on, -1 when the help was printed and kExitUsage after a reported
// mistake; o may be partly filled in the last two cases. The loop checks each argument by itself,
// while conflicts between options wait until after it, so the order in which they are given does
// not matter.
int ParseDecodeArgs(int argc, char** argv, DecodeOptions& o)
{
    bool optionsEnded = false;
    std::string detector;      // as given
    // Serves two purposes: being non-empty it can select the detector, and it names the offending
    // option in the error message.
    std::string programOption; // the first option of the program's analysis given
    bool blankWhole = true;    // --blank in whole seconds, as the program's analysis counts it
    // A flag of its own, because the level alone cannot tell a default from the same value given
    // explicitly.
    bool floorGiven = false;
    // Options with a separate value advance i inside the body as well, so that the value is not
    // read again as a FILE or an option.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.empty())
            return UsageError("an empty FILE name");
        // Standard input is compared before the dash test because its name begins with a dash too.
        // After "--" everything is a FILE, so "-- -x.wav" names a file called -x.wav.
        if (optionsEnded || arg == kStandardInput || arg[0] != '-') {
            o.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Takes effect where it stands: a mistake before it is reported instead, and arguments
        // after it are not looked at.
        if (arg == "--help") {
            PrintDecodeUsage(stdout);
            return -1;
        }
        // As grep takes them.
        if (arg == "-H" || arg == "--with-filename" || arg == "-h" || arg == "--no-filename") {
            // The last of the two wins: "-H -h" leaves the file name off.
            o.withFilename = arg == "-H" || arg == "--with-filename";
            continue;
        }
        if (arg == "--blank") {
            // A missing value and a bad one both become nullopt and share one message; argv is
            // read only once the index is known to be in range.
            const auto seconds = i + 1 < argc ? ParseBoundedNumber(argv[i + 1], 0, 32767) : std::nullopt;
            if (!seconds)
                return UsageError("--blank takes seconds 0-32767 (decimals too: 0.5)");
            ++i;
            o.blankSeconds = *seconds;
            // The cast drops the fraction, and the upper limit of 32767 still fits 16 bits. With
            // 2.5, blankSeconds is 2.5, blank is 2 and blankWhole turns false; with 2.0 it stays
            // true. Whether a fraction is allowed depends on the detector, which is known only
            // after the loop.
            o.blank = static_cast<int16_t>(*seconds);
            blankWhole = o.blank == *seconds;
            continue;
        }
        if (arg == "--digits") {
            o.digits = true;
            continue;
        }
        if (arg == "-L" || arg == "--files-without-codes" || arg == "--null") {
            (arg == "--null" ? o.nullAfterName : o.filesWithoutCodes) = true;
            continue;
        }
        // No continue here: the option is only noted, then handled further down, --live among the
        // flags and the other two through kNumeric.
        if (IsProgramOption(arg) && programOption.empty())
            programOption = arg;
        if (arg == "--detector" || arg == "--floor" || arg == "--channel") {
            if (i + 1 >= argc)
                return UsageError(arg + " takes a value");
            // The next argument is taken even if it begins with a dash, since "--floor -50" needs
            // just that.
            const std::string value = argv[++i];
            if (arg == "--detector") {
                if (value != "standard" && value != "program")
                    return UsageError("--detector takes standard or program, not '" + value + "'");
                detector = value;
            } else if (arg == "--floor") {
                const auto db = ParseBoundedNumber(value, -120, 0);
                if (!db)
                    return UsageError("--floor takes a level in dBFS from -120 to 0");
                o.floorDb = *db;
                floorGiven = true;
            } else {
                const auto channel = ParseChannel(value);
                if (!channel)
                    return UsageError("--channel takes a channel number from 1, mix or each");
                o.channel = *channel;
            }
            continue;
        }
        if (arg == "--live" || arg == "--times" || arg == "--json") {
            (arg == "--live" ? o.live : arg == "--times" ? o.times : o.json) = true;
            continue;
        }
        if (arg == "--book") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return UsageError("--book takes a code-book file");
            o.book = argv[++i];
            continue;
        }
        if (arg == "--raw-format") {
            const auto format = i + 1 < argc ? RawFormatNamed(argv[i + 1]) : std::nullopt;
            if (!format)
                return UsageError(std::string("--raw-format takes one of ") + kRawFormatNames);
            ++i;
            // Encoding and bits are set one by one, which keeps a channel count from an earlier
            // --raw-channels.
            o.raw.encoding = format->encoding;
            o.raw.bits = format->bits;
            continue;
        }
        // -jN as well as -j N, as make takes it.
        std::string name = arg;
        std::string value;
        bool attached = false;
        // "-j8" becomes the name "-j" with the value "8". "-j-3" is not split and so fails below
        // as an unexpected argument, while "--jobs" does not match because its second character is
        // a dash.
        if (arg.size() > 2 && arg.rfind("-j", 0) == 0 && arg[2] != '-') {
            name = "-j";
            value = arg.substr(2);
            attached = true;
        }
        const auto n = std::find_if(std::begin(kNumeric), std::end(kNumeric),
                                    [&](const NumericOption& k) { return name == k.name; });
        // The table is the last place searched, so an unknown option of any form ends here.
        if (n == std::end(kNumeric))
            return UsageError("unexpected argument '" + arg + "'");
        // An option standing last leaves value empty, which is no whole number and gets the same
        // range message as a bad one: "-j" alone reports "-j takes a number 1-1024".
        if (!attached && i + 1 < argc)
            value = argv[++i];
        const auto parsed = ParseBoundedInt(value, n->lo, n->hi);
        if (!parsed)
            return UsageError(std::string(n->name) + " takes a number " + std::to_string(n->lo) + "-" +
                              std::to_string(n->hi));
        Store(name, *parsed, o);
    }
    // Only an explicit standard conflicts here; with no --detector the same option selects the
    // program's analysis instead.
    if (detector == "standard" && !programOption.empty())
        return UsageError(programOption + " belongs to the program's analysis (--detector program), "
                                          "not to the standard detector");
    // "--detector program" or, without --detector, a program option gives Program; everything else
    // gives Standard. The checks below test the result, so they also catch an implied choice:
    // "--trigger 2 --floor -40" is refused.
    o.detector = detector == "program" || (detector.empty() && !programOption.empty()) ? Detector::Program
                                                                                       : Detector::Standard;
    if (floorGiven && o.detector == Detector::Program)
        return UsageError("--floor belongs to the standard detector, not to the program's analysis");
    // That analysis would get the truncated blank, so "--live --blank 2.5" is refused rather than
    // run with 2 seconds.
    if (!blankWhole && o.detector == Detector::Program)
        return UsageError("the program's analysis takes --blank in whole seconds");
    if (o.digits && o.detector == Detector::Program)
        return UsageError("--digits belongs to the standard detector, not to the program's analysis");
    if (o.digits && o.filesWithoutCodes)
        return UsageError("--digits and -L do not go together");
    // --channel mix passes, as it asks for what --live does anyway.
    if (o.live && o.channel != kChannelMix)
        return UsageError("--live analyses the mean of the channels; leave out --channel");
    if (o.files.empty())
        return UsageError("no FILE given");
    // A rate of 0 means that --raw was not given, as its range starts at 4000. The other raw
    // settings are compared with a default RawFormat, so what counts is a departure from the
    // defaults.
    if (o.rawRate == 0 && (o.raw.encoding != RawFormat{}.encoding || o.raw.bits != RawFormat{}.bits ||
                           o.raw.channels != RawFormat{}.channels))
        return UsageError("--raw-format and --raw-channels go with --raw RATE");
    // A stream cannot be rewound for a second pass. Other names may be repeated.
    if (std::count(o.files.begin(), o.files.end(), kStandardInput) > 1)
        return UsageError("standard input ('-') can be read only once");
    return 0;
}

} // namespace sorvel::tools
