#include "FrameSource.h"
#include "InputRoute.h"
#include "PcmFrameSource.h"
#include "SndfileFrameSource.h"

namespace sorvel::tools {

std::unique_ptr<FrameSource> OpenFrameSource(const std::string& path, uint32_t rawRate, std::string& error)
{
    InputRoute route;
    if (!RouteInput(path, rawRate, route, error))
        return nullptr;
    if (route.reader == InputRoute::Reader::Sndfile) {
        auto source = std::make_unique<SndfileFrameSource>();
        if (source->Open(path, error))
            return source;
        if (route.waveTag)
            error = "not PCM (format tag " + std::to_string(*route.waveTag) + "): " + error;
        return nullptr;
    }
    auto source = std::make_unique<PcmFrameSource>();
    // The source owns a stream's descriptor from here, failed or not.
    const bool opened = route.reader == InputRoute::Reader::Stream
                            ? source->OpenStream(route.fd, route.ownsFd, rawRate, error)
                            : source->OpenFile(path, error);
    return opened ? std::move(source) : nullptr;
}

} // namespace sorvel::tools
