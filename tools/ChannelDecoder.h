#pragma once
// One channel's detector with its code assembly: mono samples at the input's rate in (floats,
// full scale 1.0, in pieces of any size), codes out through the sink.

#include <cstddef>
#include <string>

namespace sorvel::tools {

class ChannelDecoder {
  public:
    virtual ~ChannelDecoder() = default;
    virtual void Feed(const float* samples, std::size_t count) = 0;
    // The input ended: the digit still sounding and the last code handed over.
    virtual void End() = 0;
    // Why decoding could not go on (memory), or empty.
    const std::string& Error() const { return m_error; }

  protected:
    std::string m_error;
};

} // namespace sorvel::tools
