// decode: the codes in a WAV file, found as the program's wave-file analysis finds them.
#include <cstdio>
#include <string>

#include "receive/CAnalysisPass.h"
#include "receive/ReadWaveForAnalysis.h"
#include "send/ToneTable.h"
#include "shell/Settings.h"
#include "tools/CodePrinter.h"
#include "tools/Commands.h"

namespace sorvel::tools {

namespace {

// Live reception grows the ring two samples beyond the write position.
constexpr uint32_t kLiveRingSpare = 2;

void PrintDecodeUsage(std::FILE* out)
{
    std::fprintf(out, "usage: sorvel-dtmf decode FILE [--mode 1|2|3] [--trigger 0-6] [--blank SECONDS]\n"
                      "                             [--min-length N] [--live] [--times]\n"
                      "  Prints the DTMF codes found in a PCM WAV file, one a line. The file is taken at\n"
                      "  11025 Hz (every n-th frame of a rate n x 11025), two channels averaged.\n"
                      "  --mode N         analysis level \"ﾚﾍﾞﾙN\": 1 strictest, 3 most lenient (default 2)\n"
                      "  --trigger N      trigger level: 0 none, N = -5N dB (default 2, -10dB)\n"
                      "  --blank SECONDS  silence that ends a code, 0-32767 (default 3)\n"
                      "  --min-length N   leave out codes shorter than N characters (default 1)\n"
                      "  --live           the rules of live reception instead of file analysis\n"
                      "  --times          put the onset of each code's last symbol after a pause\n"
                      "                   (seconds from the start of the file) and a tab before it\n");
}

struct DecodeOptions {
    std::string file;
    int16_t mode = 1;
    int trigger = 2;
    int16_t blank = 3;
    std::size_t minLength = 1;
    bool live = false;
    bool times = false;
};

// 0: parsed; otherwise the exit code.
int ParseDecodeArgs(int argc, char** argv, DecodeOptions& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintDecodeUsage(stdout);
            return -1;
        }
        if (arg == "--live" || arg == "--times") {
            (arg == "--live" ? o.live : o.times) = true;
            continue;
        }
        struct {
            const char* name;
            long lo, hi;
        } const numeric[] = {
            {"--mode", 1, 3}, {"--trigger", 0, 6}, {"--blank", 0, 32767}, {"--min-length", 0, 65535}};
        bool matched = false;
        for (const auto& n : numeric) {
            if (arg != n.name)
                continue;
            matched = true;
            const auto value = i + 1 < argc ? ParseBoundedInt(argv[i + 1], n.lo, n.hi) : std::nullopt;
            if (!value) {
                std::fprintf(stderr, "sorvel-dtmf decode: %s takes a number %ld-%ld\n", n.name, n.lo, n.hi);
                PrintDecodeUsage(stderr);
                return kExitUsage;
            }
            ++i;
            if (arg == "--mode")
                o.mode = static_cast<int16_t>(*value - 1);
            else if (arg == "--trigger")
                o.trigger = static_cast<int>(*value);
            else if (arg == "--blank")
                o.blank = static_cast<int16_t>(*value);
            else
                o.minLength = static_cast<std::size_t>(*value);
        }
        if (matched)
            continue;
        if (!o.file.empty() || (arg.size() > 1 && arg[0] == '-') || arg.empty()) {
            std::fprintf(stderr, "sorvel-dtmf decode: unexpected argument '%s'\n", arg.c_str());
            PrintDecodeUsage(stderr);
            return kExitUsage;
        }
        o.file = arg;
    }
    if (o.file.empty()) {
        PrintDecodeUsage(stderr);
        return kExitUsage;
    }
    return 0;
}

} // namespace

int RunDecode(int argc, char** argv)
{
    DecodeOptions o;
    if (const int rc = ParseDecodeArgs(argc, argv, o); rc != 0)
        return rc < 0 ? kExitOk : rc;

    g_settings.Analize_Mode = o.mode;
    ComputeAnalysisTables();
    BuildBinNumbers();
    CWaveIO wave;
    std::string reason;
    const uint32_t spare = o.live ? kLiveRingSpare : 0;
    if (!ReadWaveForAnalysis(o.file, wave, reason, nullptr, spare)) {
        std::fprintf(stderr, "sorvel-dtmf decode: %s: ファイルの読み込みに失敗しました (%s)\n",
                     o.file.c_str(), reason.c_str());
        return kExitFailure;
    }
    const uint32_t count = wave.FrameCount() - spare;

    CodePrinter printer(stdout, o.minLength, o.times);
    CAnalysisPass pass(printer);
    printer.Watch(&pass);
    pass.m_detector.SetAnalysisMode(o.mode);
    pass.m_nTrigger = TriggerAmplitude(o.trigger);
    pass.m_detector.m_lBlankSamples = BlankSamples(o.blank);
    if (o.live)
        pass.ResetForReception(wave, count + spare);
    else
        pass.ResetForFile(wave, count);
    // The whole file has arrived: analyse until less than a block is left, as the end of a
    // file analysis does, then flush the pending symbol and hand over the last code.
    pass.m_lWritePos = count;
    while (count - pass.m_lAnaPos >= kBlockSamples) {
        if (o.live)
            pass.UpdateBlankCounter();
        pass.RunAnalysis(o.live);
    }
    pass.m_strCode = pass.FlushSymbol(std::move(pass.m_strCode));
    if (!pass.m_strCode.empty())
        printer.RegisterReceivedCode(pass.m_strCode, pass.m_timeCode);

    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "sorvel-dtmf decode: cannot write the codes\n");
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace sorvel::tools
