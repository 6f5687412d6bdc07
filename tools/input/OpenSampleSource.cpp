#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include <system_error>

#include "AheadSource.h"
#include "PcmWaveFileSource.h"
#include "SampleSource.h"
#include "SndfileSource.h"
#include "StreamSource.h"
#include "sound/FormatChunk.h"
#include "sound/RiffReader.h"

namespace sorvel::tools {

namespace {

// How a regular file is read: a RIFF WAVE file whose format is not PCM goes to libsndfile; every
// other RIFF WAVE file, broken ones included, stays with the program's own reader and its
// reasons; anything else goes to libsndfile.
struct FileKind {
    bool ownReader = false;
    std::optional<uint16_t> waveTag; // the format tag of a RIFF WAVE file that is not PCM
};

FileKind KindOf(const std::string& path)
{
    RiffReader reader;
    if (!reader.Open(path) || !reader.FindWave())
        return {};
    WaveFormat format;
    if (ReadFormatChunk(reader, format))
        return {.ownReader = true, .waveTag = std::nullopt};
    if (reader.HasChunk() && reader.ChunkSize() >= 2 && format.wFormatTag != kFormatPcm)
        return {.waveTag = format.wFormatTag};
    return {.ownReader = true, .waveTag = std::nullopt};
}

template <typename Source, typename... Args>
std::unique_ptr<SampleSource> OpenAs(std::string& error, Args&&... args)
{
    auto source = std::make_unique<Source>();
    if (!source->Open(std::forward<Args>(args)..., error))
        return nullptr;
    return source;
}

} // namespace

std::unique_ptr<SampleSource> OpenSampleSource(const std::string& path, const SourceOptions& options,
                                               std::string& error)
{
    if (path == "-")
        return OpenAs<StreamSource>(error, STDIN_FILENO, false, options.rawRate);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = std::string("cannot open the file (") + std::strerror(errno) + ")";
        return nullptr;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "is a directory";
        return nullptr;
    }
    // Raw samples, and anything that is no regular file (a named pipe, a process substitution
    // such as <(rtl_fm ...)), are read as a stream.
    if (options.rawRate != 0 || !S_ISREG(st.st_mode)) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error = std::string("cannot open the file (") + std::strerror(errno) + ")";
            return nullptr;
        }
        // The source owns fd from here, failed or not.
        return OpenAs<StreamSource>(error, fd, true, options.rawRate);
    }
    const FileKind kind = KindOf(path);
    std::unique_ptr<SampleSource> source;
    bool resampling = false;
    if (kind.ownReader) {
        auto own = std::make_unique<PcmWaveFileSource>();
        if (own->Open(path, options.readAhead, error)) {
            resampling = own->Resampling();
            source = std::move(own);
        }
    } else {
        auto other = std::make_unique<SndfileSource>();
        if (other->Open(path, error)) {
            resampling = other->Resampling();
            source = std::move(other);
        } else if (kind.waveTag) {
            error = "not PCM (format tag " + std::to_string(*kind.waveTag) + "): " + error;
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
