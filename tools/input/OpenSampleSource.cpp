#include <cerrno>
#include <cstring>

#include "tools/input/PcmWaveFileSource.h"
#include "tools/input/SampleSource.h"

namespace sorvel::tools {

std::unique_ptr<SampleSource> OpenSampleSource(const std::string& path, const SourceOptions&,
                                               std::string& error)
{
    auto pcm = std::make_unique<PcmWaveFileSource>();
    if (!pcm->Open(path, error))
        return nullptr;
    return pcm;
}

} // namespace sorvel::tools
