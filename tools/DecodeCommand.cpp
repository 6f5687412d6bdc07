// SPDX-License-Identifier: GPL-3.0-or-later
// decode: the codes in sound files or a stream, found as the program's wave-file analysis
// (or, for a stream, its live reception) finds them.
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "AnalysisSetup.h"
#include "CodeBookNamer.h"
#include "CodeLineWriter.h"
#include "Commands.h"
#include "DecodeOptions.h"
#include "DecodePipeline.h"
#include "OrderedWork.h"
#include "StopSignals.h"
#include "Utf8Text.h"

namespace sorvel::tools {

namespace {

unsigned DefaultJobs()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

// Standard input, and what is no regular file (a named pipe, <(rtl_fm ...)): read while it
// is written, perhaps without end, so decoded as a stream rather than read whole first.
bool IsStream(const std::string& file)
{
    struct stat st {};
    return file == kStandardInput ||
           (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode));
}

// Tells what became of a file that could not be decoded, or not whole, naming it and the
// reason; a name cannot move the cursor or break the line.
void Report(const std::string& file, const char* what, const std::string& reason)
{
    const std::string name = file == kStandardInput ? std::string(kStandardInputLabel) : file;
    std::fprintf(stderr, "sorvel-dtmf decode: %s: %s%s\n", EscapeControls(ValidUtf8(name)).c_str(), what,
                 reason.c_str());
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
    const LineFormat format{o.withFilename.value_or(o.files.size() > 1), o.times, o.json, o.nullAfterName};
    CodeLineWriter writer(stdout, format, namer ? &*namer : nullptr);
    std::mutex outputLock; // a stream's lines come from its decoder, also on the signal thread
    bool writeFailed = false;
    bool readFailed = false;
    std::size_t doneCount = 0;   // inputs whose codes are all out, in order
    bool streamHadCode = false;  // -L: the running stream found one
    auto write = [&](const std::string& file, const FoundCode& found, bool flush) {
        if (o.filesWithoutCodes) {
            streamHadCode = true;
            return;
        }
        if (!writeFailed && !writer.Write(file, found, flush))
            writeFailed = true;
    };
    // The end of the run: output not written is a failure whatever else happened.
    auto outputFailed = [&] {
        if (!writeFailed && std::fflush(stdout) == 0 && !std::ferror(stdout))
            return false;
        std::fprintf(stderr, "sorvel-dtmf decode: cannot write the codes\n");
        return true;
    };

    // Streams print as they go, so each is decoded on this thread at its turn; the stop
    // signals end the one that runs.
    std::vector<bool> streams;
    for (const std::string& file : o.files)
        streams.push_back(IsStream(file));
    std::mutex streamLock;
    DecodePipeline* running = nullptr;
    // A stream that runs is ended by a stop signal as by its end; inputs not reached are told,
    // and the status says so.
    auto onStop = [&](int signal) {
        bool streamEnded = false;
        {
            std::lock_guard<std::mutex> hold(streamLock);
            if (running) {
                running->Finish();
                streamEnded = true;
            }
        }
        // Held until the process ends: nothing is written after what is told here.
        std::unique_lock<std::mutex> hold(outputLock);
        hold.release();
        if (streamEnded && o.filesWithoutCodes && !streamHadCode && !writeFailed && !writer.WriteName(o.files[doneCount]))
            writeFailed = true;
        const std::size_t left = o.files.size() - doneCount - (streamEnded ? 1 : 0);
        if (left > 0)
            std::fprintf(stderr, "sorvel-dtmf decode: stopped by %s: %zu of %zu inputs not decoded\n",
                         signal == SIGINT ? "SIGINT" : "SIGTERM", left, o.files.size());
        if (outputFailed())
            return kExitFailure;
        return left > 0 ? 128 + signal : readFailed ? kExitFailure : kExitOk;
    };
    // Before the workers start, so that none of them takes the signals.
    StopSignals stopSignals;
    if (!stopSignals.Valid()) {
        std::fprintf(stderr, "sorvel-dtmf decode: cannot take the stop signals: %s\n", std::strerror(errno));
        return kExitFailure;
    }
    std::optional<StopSignalThread> stop;
    try {
        stop.emplace(stopSignals, onStop);
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "sorvel-dtmf decode: cannot wait for the stop signals: %s\n", e.what());
        return kExitFailure;
    }
    OrderedWork work;
    work.count = o.files.size();
    work.threads = o.jobs != 0 ? o.jobs : DefaultJobs();
    // Fewer files than threads leave cores to spare for reading a file beside its analysis.
    const auto files = static_cast<std::size_t>(std::count(streams.begin(), streams.end(), false));
    const bool readAhead = files < work.threads;
    work.onCaller = [&](std::size_t i) { return streams[i]; };
    work.work = [&](std::size_t i) {
        const std::string& file = o.files[i];
        if (!streams[i])
            return DecodeFile(file, o, readAhead);
        DecodeResult r;
        {
            std::lock_guard<std::mutex> hold(outputLock);
            streamHadCode = false;
        }
        DecodePipeline stream(o, true, [&](FoundCode found) {
            std::lock_guard<std::mutex> hold(outputLock);
            write(file, found, true);
        });
        {
            std::lock_guard<std::mutex> hold(streamLock);
            running = &stream;
        }
        r.ok = stream.Run(file, false, r.error);
        r.warning = stream.Warning();
        std::lock_guard<std::mutex> hold(streamLock);
        running = nullptr;
        return r;
    };
    work.done = [&](std::size_t i, DecodeResult& r) {
        std::lock_guard<std::mutex> hold(outputLock);
        for (const FoundCode& found : r.codes)
            write(o.files[i], found, false);
        if (o.filesWithoutCodes && r.ok && r.codes.empty() && !(streams[i] && streamHadCode) && !writeFailed &&
            !writer.WriteName(o.files[i]))
            writeFailed = true;
        if (!writeFailed && !writer.Flush())
            writeFailed = true;
        if (!r.ok) {
            Report(o.files[i], "", r.error);
            readFailed = true;
        } else if (!r.warning.empty()) {
            Report(o.files[i], "warning: ", r.warning);
        }
        ++doneCount;
    };
    RunInOrder(work);
    std::lock_guard<std::mutex> hold(outputLock); // a late signal finds the run over
    if (outputFailed())
        return kExitFailure;
    return readFailed ? kExitFailure : kExitOk;
}

} // namespace sorvel::tools
