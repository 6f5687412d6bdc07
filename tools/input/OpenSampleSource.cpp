// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "AheadSource.h"
#include "InputRoute.h"
#include "PcmWaveFileSource.h"
#include "SampleSource.h"
#include "SndfileSource.h"
#include "StreamSource.h"

namespace sorvel::tools {

namespace {

template <typename Source, typename... Args>
std::unique_ptr<SampleSource> OpenAs(std::string& error, Args&&... args)
{
    auto source = std::make_unique<Source>();
    if (!source->Open(std::forward<Args>(args)..., error))
        return nullptr;
    return source;
}

// A WAV file as a recorder left it: killed mid-call (the data chunk claims more than the file
// holds) or writing to a pipe (sizes 0 or 0xFFFFFFFF). Read forward as the same bytes would
// be read from a stream, up to the last whole frame. Null when even that cannot be had.
std::unique_ptr<SampleSource> AsFoundWave(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto stream = std::make_unique<StreamSource>();
    stream->TellShortData();
    std::string ignored; // the reader's own reason says more
    if (!stream->Open(fd, true, 0, RawFormat{}, std::string(), ignored))
        return nullptr;
    return stream;
}

// A stream: a WAV stream (RIFF, RF64, Wave64) by the stream reader, what else libsndfile reads
// without seeking (Ogg, AU, ...) through it, raw samples as they are. Owns fd when ownsFd.
std::unique_ptr<SampleSource> OpenStream(int fd, bool ownsFd, const SourceOptions& options, std::string& error)
{
    if (options.rawRate != 0)
        return OpenAs<StreamSource>(error, fd, ownsFd, options.rawRate, options.raw, std::string());
    FdInput in(fd);
    char magic[4];
    const long got = in.ReadFull(magic, sizeof magic);
    if (got < 0) {
        error = std::string("read error: ") + std::strerror(in.Errno());
        if (ownsFd)
            ::close(fd);
        return nullptr;
    }
    std::string head(magic, static_cast<std::size_t>(got));
    if (head.size() < sizeof magic || head == "RIFF" || head == "RF64" || head == "riff")
        return OpenAs<StreamSource>(error, fd, ownsFd, 0, RawFormat{}, std::move(head));
    // The relay takes a descriptor of its own: standard input stays open for the program.
    const int relayed = ownsFd ? fd : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (relayed < 0) {
        error = std::string("cannot read the stream (") + std::strerror(errno) + ")";
        return nullptr;
    }
    auto source = std::make_unique<SndfileSource>();
    if (!source->OpenStream(relayed, std::move(head), error))
        return nullptr;
    return source;
}

} // namespace

std::unique_ptr<SampleSource> OpenSampleSource(const std::string& path, const SourceOptions& options,
                                               std::string& error)
{
    InputRoute route;
    if (!RouteInput(path, options.rawRate, route, error))
        return nullptr;
    // The source owns a stream's descriptor from here, failed or not.
    if (route.reader == InputRoute::Reader::Stream)
        return OpenStream(route.fd, route.ownsFd, options, error);
    std::unique_ptr<SampleSource> source;
    bool resampling = false;
    bool empty = false;
    // A float, mu-law or A-law WAV file cut short: libsndfile would read it to the cut without
    // a word, the stream reader tells the cut as it does for integer PCM.
    if (route.cutShort)
        source = AsFoundWave(path);
    if (!source && route.reader == InputRoute::Reader::OwnWave) {
        auto own = std::make_unique<PcmWaveFileSource>();
        if (own->Open(path, options.readAhead, error)) {
            resampling = own->Resampling();
            empty = own->Empty();
            source = std::move(own);
        }
    } else if (!source) {
        auto other = std::make_unique<SndfileSource>();
        if (other->Open(path, error)) {
            resampling = other->Resampling();
            empty = other->Empty();
            source = std::move(other);
        } else if (route.waveTag) {
            error = "not PCM (format tag " + std::to_string(*route.waveTag) + "): " + error;
        }
    }
    // A WAV file that cannot be read whole, or says it holds nothing, may still hold samples.
    if (!source || empty) {
        if (auto found = AsFoundWave(path)) {
            source = std::move(found);
            resampling = false;
        }
    }
    // Only resampling costs enough for a thread of its own to gain more than it takes to run.
    if (!source || !options.readAhead || !resampling)
        return source;
    try {
        return std::make_unique<AheadSource>(source);
    } catch (const std::system_error&) {
        return source; // no thread to spare: converted as it is read
    }
}

} // namespace sorvel::tools
