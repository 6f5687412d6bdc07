// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every sound file libsndfile reads (WAV with the extensible header, float, A-law and mu-law,
// FLAC, Ogg Vorbis, AIFF, W64, RF64...), converted to the analysis format: the channels mixed
// to one by their mean; a rate n x 11025 taken every n-th frame as the program's own reader
// does, any other rate resampled.

#include <sndfile.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "PieceSource.h"
#include "StreamRelay.h"
#include "receive/Resampler.h"

namespace sorvel::tools {

class SndfileSource : public PieceSource {
  public:
    ~SndfileSource() override;
    // False with a reason when libsndfile cannot read the file or its rate cannot be used.
    bool Open(const std::string& path, std::string& reason);
    // A stream whose first bytes, head, have been taken from fd already: read through a
    // relay, as far as libsndfile reads the format without seeking. Takes fd (closed when done).
    bool OpenStream(int fd, std::string head, std::string& reason);
    bool Resampling() const { return m_bResample; }
    // The header says there are no frames (an RF64 file whose sizes were never filled in).
    bool Empty() const { return m_count == 0; }
    std::string Warning() const override { return m_warning; }

  protected:
    bool NextPiece(std::vector<int16_t>& out) override;

  private:
    bool Start(const SF_INFO& info, std::string& reason);
    template <typename Value>
    void TakeFrames(const Value* values, sf_count_t frames, std::vector<int16_t>& out);
    void ResampleFrames(sf_count_t frames, std::vector<int16_t>& out);

    SNDFILE* m_file = nullptr;
    int m_channels = 1;
    bool m_bResample = false;
    bool m_bIntegers = false; // read as left-aligned 32-bit integers, else as floats
    uint32_t m_step = 1;
    uint64_t m_frame = 0; // frames read so far
    uint64_t m_count = 0; // samples the every-n-th rule takes: frames / step
    Resampler m_resampler;
    std::vector<int> m_integers; // one piece, interleaved
    std::vector<float> m_frames; // one piece, interleaved
    std::vector<float> m_mixed;
    bool m_bFinished = false;
    std::string m_warning;
    bool m_bCutShort = false;
};

} // namespace sorvel::tools
