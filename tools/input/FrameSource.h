#pragma once
// Where the standard detector gets its samples: a sound file or a stream at its own rate with
// every channel, as floats (full scale 1.0), read piece by piece.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace sorvel::tools {

class FrameSource {
  public:
    virtual ~FrameSource() = default;
    // Up to maxFrames frames of Channels() values each, interleaved, into out; 0 at the end of
    // the input; -1 on a read error (Error() says why).
    virtual long Read(float* out, std::size_t maxFrames) = 0;
    const std::string& Error() const { return m_error; }

    uint32_t Rate() const { return m_rate; }
    unsigned Channels() const { return m_channels; }

  protected:
    uint32_t m_rate = 0;
    unsigned m_channels = 0;
    std::string m_error;
};

// As OpenSampleSource opens it (path "-" is standard input; rawRate for headerless signed 16-bit
// little-endian mono), without converting it to the program's analysis format. Null with a
// one-line reason in `error`.
std::unique_ptr<FrameSource> OpenFrameSource(const std::string& path, uint32_t rawRate, std::string& error);

} // namespace sorvel::tools
