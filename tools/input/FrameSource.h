// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the standard detector gets its samples: a sound file or a stream at its own rate with
// every channel, as floats (full scale 1.0), read piece by piece.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "SampleEncoding.h"

namespace sorvel::tools {

class FrameSource {
  public:
    virtual ~FrameSource() = default;
    // Up to maxFrames frames of Channels() values each, interleaved, into out; 0 at the end of
    // the input; -1 on a read error (Error() says why).
    virtual long Read(float* out, std::size_t maxFrames) = 0;
    // True when the samples are 16-bit PCM that Read16 hands over as they are.
    bool Holds16Bit() const { return m_b16Bit; }
    // As Read, the values as 16-bit integers (full scale 32768), for a detector that takes
    // them so: no conversion on the way. Only where Holds16Bit().
    virtual long Read16(int16_t* out, std::size_t maxFrames);
    const std::string& Error() const { return m_error; }
    // Once the input has ended: what of it could not be read although the input went on as
    // far as it could (a file cut short), one line; empty when it was read whole.
    const std::string& Warning() const { return m_warning; }

    uint32_t Rate() const { return m_rate; }
    unsigned Channels() const { return m_channels; }

  protected:
    uint32_t m_rate = 0;
    unsigned m_channels = 0;
    bool m_b16Bit = false;
    std::string m_error;
    std::string m_warning;
};

// As OpenSampleSource opens it (path "-" is standard input; rawRate for headerless samples of
// the raw format), without converting it to the program's analysis format. Null with a
// one-line reason in `error`.
std::unique_ptr<FrameSource> OpenFrameSource(const std::string& path, uint32_t rawRate, const RawFormat& raw,
                                             std::string& error);

} // namespace sorvel::tools
