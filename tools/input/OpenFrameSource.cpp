// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ByteInput.h"
#include "FrameSource.h"
#include "InputRoute.h"
#include "PcmFrameSource.h"
#include "SndfileFrameSource.h"

namespace sorvel::tools {

namespace {

// A WAV file as a recorder left it: killed mid-call (the data chunk claims more than the file
// holds) or writing to a pipe (sizes 0 or 0xFFFFFFFF). Read forward as the same bytes would
// be read from a stream, up to the last whole frame. Null when even that cannot be had.
std::unique_ptr<FrameSource> AsFoundWave(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto stream = std::make_unique<PcmFrameSource>();
    stream->TellShortData();
    std::string ignored; // the reader's own reason says more
    if (!stream->OpenStream(fd, true, 0, RawFormat{}, std::string(), ignored))
        return nullptr;
    return stream;
}

// A stream: a WAV stream (RIFF, RF64, Wave64) by the stream reader, what else libsndfile reads
// without seeking (Ogg, AU, ...) through it, raw samples as they are. Owns fd when ownsFd.
std::unique_ptr<FrameSource> OpenStream(int fd, bool ownsFd, uint32_t rawRate, const RawFormat& raw,
                                        std::string& error)
{
    std::string head;
    if (rawRate == 0) {
        FdInput in(fd);
        char magic[4];
        const long got = in.ReadFull(magic, sizeof magic);
        if (got < 0) {
            error = std::string("read error: ") + std::strerror(in.Errno());
            if (ownsFd)
                ::close(fd);
            return nullptr;
        }
        head.assign(magic, static_cast<std::size_t>(got));
    }
    if (rawRate != 0 || head.size() < 4 || head == "RIFF" || head == "RF64" || head == "riff") {
        auto source = std::make_unique<PcmFrameSource>();
        if (!source->OpenStream(fd, ownsFd, rawRate, raw, std::move(head), error))
            return nullptr;
        return source;
    }
    // The relay takes a descriptor of its own: standard input stays open for the program.
    const int relayed = ownsFd ? fd : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (relayed < 0) {
        error = std::string("cannot read the stream (") + std::strerror(errno) + ")";
        return nullptr;
    }
    auto source = std::make_unique<SndfileFrameSource>();
    if (!source->OpenStream(relayed, std::move(head), error))
        return nullptr;
    return source;
}

} // namespace

long FrameSource::Read16(int16_t* /*out*/, std::size_t /*maxFrames*/)
{
    m_error = "the samples are not 16-bit PCM";
    return -1;
}

std::unique_ptr<FrameSource> OpenFrameSource(const std::string& path, uint32_t rawRate, const RawFormat& raw,
                                             std::string& error)
{
    InputRoute route;
    if (!RouteInput(path, rawRate, route, error))
        return nullptr;
    // The source owns a stream's descriptor from here, failed or not.
    if (route.reader == InputRoute::Reader::Stream)
        return OpenStream(route.fd, route.ownsFd, rawRate, raw, error);
    // A float, mu-law or A-law WAV file cut short: libsndfile would read it to the cut without
    // a word, the stream reader tells the cut as it does for integer PCM.
    if (route.cutShort) {
        if (auto found = AsFoundWave(path))
            return found;
    }
    std::unique_ptr<FrameSource> source;
    bool empty = false;
    if (route.reader == InputRoute::Reader::Sndfile) {
        auto other = std::make_unique<SndfileFrameSource>();
        if (other->Open(path, error)) {
            empty = other->Empty();
            source = std::move(other);
        } else if (route.waveTag) {
            error = "not PCM (format tag " + std::to_string(*route.waveTag) + "): " + error;
        }
    } else {
        auto own = std::make_unique<PcmFrameSource>();
        if (own->OpenFile(path, error)) {
            empty = own->Empty();
            source = std::move(own);
        }
    }
    // A WAV file that cannot be read whole, or says it holds nothing, may still hold samples.
    if (!source || empty) {
        if (auto found = AsFoundWave(path))
            return found;
    }
    return source;
}

} // namespace sorvel::tools
