// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputRoute.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sound/FormatChunk.h"
#include "sound/RiffReader.h"

namespace sorvel::tools {

namespace {

// A RIFF WAVE file whose format is not PCM goes to libsndfile; every other RIFF WAVE file,
// broken ones included, stays with the program's own reader; anything else goes to libsndfile.
void RouteFile(const std::string& path, InputRoute& route)
{
    route.reader = InputRoute::Reader::Sndfile;
    RiffReader reader;
    if (!reader.Open(path) || !reader.FindWave())
        return;
    WaveFormat format;
    if (!ReadFormatChunk(reader, format) && reader.HasChunk() && reader.ChunkSize() >= 2 &&
        format.wFormatTag != kFormatPcm) {
        route.waveTag = format.wFormatTag;
        // libsndfile reads such a file to its cut without a word; the stream reader says so.
        route.cutShort = reader.FindChunk("data") && reader.ChunkAvailable() < reader.ChunkSize();
        return;
    }
    route.reader = InputRoute::Reader::OwnWave;
}

} // namespace

bool RouteInput(const std::string& path, uint32_t rawRate, InputRoute& route, std::string& error)
{
    route = InputRoute{};
    if (path == "-") {
        route.fd = STDIN_FILENO;
        return true;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = std::string("cannot open the file (") + std::strerror(errno) + ")";
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "is a directory";
        return false;
    }
    if (rawRate != 0 || !S_ISREG(st.st_mode)) {
        route.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (route.fd < 0) {
            error = std::string("cannot open the file (") + std::strerror(errno) + ")";
            return false;
        }
        route.ownsFd = true;
        return true;
    }
    RouteFile(path, route);
    return true;
}

} // namespace sorvel::tools
