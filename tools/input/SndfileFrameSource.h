#pragma once
// Every sound file libsndfile reads, as floats at its own rate with every channel.

#include <sndfile.h>

#include "FrameSource.h"

namespace sorvel::tools {

class SndfileFrameSource : public FrameSource {
  public:
    ~SndfileFrameSource() override;
    // False with a reason when libsndfile cannot read the file or its rate cannot be used.
    bool Open(const std::string& path, std::string& reason);

    long Read(float* out, std::size_t maxFrames) override;

  private:
    SNDFILE* m_file = nullptr;
};

} // namespace sorvel::tools
