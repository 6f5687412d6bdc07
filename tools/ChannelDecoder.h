// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One channel's detector with its code assembly: mono samples at the input's rate in (floats,
// full scale 1.0, or 16-bit integers as a file holds them, in pieces of any size), codes out
// through the sink.

#include <cstddef>
#include <cstdint>
#include <string>

namespace sorvel::tools {

class ChannelDecoder {
  public:
    virtual ~ChannelDecoder() = default;
    virtual void Feed(const float* samples, std::size_t count) = 0;
    // The same as Feed of the samples over 32768.
    virtual void Feed(const int16_t* samples, std::size_t count) = 0;
    // The input ended: the digit still sounding and the last code handed over.
    virtual void End() = 0;
    // Why decoding could not go on (memory), or empty.
    const std::string& Error() const { return m_error; }
    // What the input made the decoder do that its reader should know (a code split), or empty.
    const std::string& Warning() const { return m_warning; }

  protected:
    std::string m_error;
    std::string m_warning;
};

} // namespace sorvel::tools
