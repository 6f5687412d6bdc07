// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every sound file libsndfile reads, as floats at its own rate with every channel; a file cut
// short up to the damage.

#include <sndfile.h>

#include <cstdint>

#include "FrameSource.h"

namespace sorvel::tools {

class SndfileFrameSource : public FrameSource {
  public:
    ~SndfileFrameSource() override;
    // False with a reason when libsndfile cannot read the file or its rate cannot be used.
    bool Open(const std::string& path, std::string& reason);
    // A stream whose first bytes, head, have been taken from fd already; takes fd.
    bool OpenStream(int fd, std::string head, std::string& reason);
    // The header says there are no frames (an RF64 file whose sizes were never filled in).
    bool Empty() const { return m_bEmpty; }

    long Read(float* out, std::size_t maxFrames) override;

  private:
    bool Start(const SF_INFO& info, std::string& reason);

    SNDFILE* m_file = nullptr;
    uint64_t m_frames = 0; // read so far
    bool m_bCutShort = false;
    bool m_bEmpty = false;
    bool m_bDamaged = false; // the decoder lost its way; what came before was kept
};

} // namespace sorvel::tools
