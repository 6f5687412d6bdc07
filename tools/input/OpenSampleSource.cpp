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

} // namespace

std::unique_ptr<SampleSource> OpenSampleSource(const std::string& path, const SourceOptions& options,
                                               std::string& error)
{
    InputRoute route;
    if (!RouteInput(path, options.rawRate, route, error))
        return nullptr;
    // The source owns a stream's descriptor from here, failed or not.
    if (route.reader == InputRoute::Reader::Stream)
        return OpenAs<StreamSource>(error, route.fd, route.ownsFd, options.rawRate);
    std::unique_ptr<SampleSource> source;
    bool resampling = false;
    if (route.reader == InputRoute::Reader::OwnWave) {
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
        } else if (route.waveTag) {
            error = "not PCM (format tag " + std::to_string(*route.waveTag) + "): " + error;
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
