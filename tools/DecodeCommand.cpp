// decode: the codes in sound files or a stream, found as the program's wave-file analysis
// (or, for a stream, its live reception) finds them.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "tools/AnalysisSetup.h"
#include "tools/CodeBookNamer.h"
#include "tools/CodeLineWriter.h"
#include "tools/Commands.h"
#include "tools/DecodeOptions.h"
#include "tools/FileDecoder.h"
#include "tools/OrderedWork.h"
#include "tools/StopSignals.h"
#include "tools/StreamDecoder.h"

namespace sorvel::tools {

namespace {

unsigned DefaultJobs()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

// Reports a file that could not be decoded, naming it and the reason.
void ReportFailure(const std::string& file, const std::string& reason)
{
    const std::string name = file == kStandardInput ? std::string("(standard input)") : file;
    std::fprintf(stderr, "sorvel-dtmf decode: %s: %s\n", name.c_str(), reason.c_str());
}

} // namespace

int RunDecode(int argc, char** argv)
{
    DecodeOptions o;
    if (const int rc = ParseDecodeArgs(argc, argv, o); rc != 0)
        return rc < 0 ? kExitOk : rc;

    std::optional<CodeBookNamer> namer;
    if (!o.book.empty()) {
        namer.emplace();
        std::string message;
        if (!namer->Load(o.book, message)) {
            std::fprintf(stderr, "sorvel-dtmf decode: --book %s: %s\n", o.book.c_str(), message.c_str());
            return kExitUsage;
        }
    }
    PrepareAnalysisTables(o);

    const LineFormat format{o.files.size() > 1, o.times, o.json};
    CodeLineWriter writer(stdout, format, namer ? &*namer : nullptr);
    std::mutex outputLock; // the stream's lines and the signal thread's last line
    bool writeFailed = false;
    bool readFailed = false;
    auto write = [&](const std::string& file, const FoundCode& found, bool flush) {
        if (!writeFailed && !writer.Write(file, found, flush))
            writeFailed = true;
    };

    const auto stdinAt = std::find(o.files.begin(), o.files.end(), kStandardInput);
    std::unique_ptr<StreamDecoder> stream;
    std::unique_ptr<StopSignals> stop;
    if (stdinAt != o.files.end()) {
        DecodeOptions streamOptions = o;
        streamOptions.live = true;
        stream = std::make_unique<StreamDecoder>(streamOptions, [&](FoundCode found) {
            std::lock_guard<std::mutex> hold(outputLock);
            write(kStandardInput, found, true);
        });
        // Before the workers start, so that none of them takes the signals.
        stop = std::make_unique<StopSignals>([&] { stream->Finish(); });
    }

    OrderedWork work;
    work.count = o.files.size();
    work.threads = o.jobs != 0 ? o.jobs : DefaultJobs();
    work.onCaller = [&](std::size_t i) { return o.files[i] == kStandardInput; };
    work.work = [&](std::size_t i) {
        if (o.files[i] != kStandardInput)
            return DecodeFile(o.files[i], o);
        DecodeResult r;
        SourceOptions sourceOptions;
        sourceOptions.rawRate = o.rawRate;
        const std::unique_ptr<SampleSource> source = OpenSampleSource(kStandardInput, sourceOptions, r.error);
        r.ok = source && stream->Run(*source, r.error);
        return r;
    };
    work.done = [&](std::size_t i, DecodeResult& r) {
        std::lock_guard<std::mutex> hold(outputLock);
        for (const FoundCode& found : r.codes)
            write(o.files[i], found, false);
        if (!writeFailed && !writer.Flush())
            writeFailed = true;
        if (!r.ok) {
            ReportFailure(o.files[i], r.error);
            readFailed = true;
        }
    };
    RunInOrder(work);
    stop.reset();

    if (writeFailed || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "sorvel-dtmf decode: cannot write the codes\n");
        return kExitFailure;
    }
    return readFailed ? kExitFailure : kExitOk;
}

} // namespace sorvel::tools
