// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PCM frames as floats at their own rate, every channel: a RIFF WAVE file through the program's
// own reader (the same files, refused for the same reasons), or a stream as StreamSource reads
// it (a WAV stream or headerless samples).

#include <cstdint>
#include <optional>
#include <vector>

#include "ByteInput.h"
#include "FrameSource.h"
#include "SampleEncoding.h"
#include "sound/RiffReader.h"
#include "sound/WaveFormat.h"

namespace sorvel::tools {

class PcmFrameSource : public FrameSource {
  public:
    ~PcmFrameSource() override;
    // False with a reason when the file is no PCM WAVE file the program can analyse.
    bool OpenFile(const std::string& path, std::string& reason);
    // fd is closed with the source when owned; head: its first bytes, taken already. rawRate 0:
    // a WAV stream, whose header is read here. False with a reason when the header or the rate
    // cannot be used.
    bool OpenStream(int fd, bool ownsFd, uint32_t rawRate, const RawFormat& raw, std::string head,
                    std::string& reason);
    // A file read forward as a stream, because its header's sizes are placeholders or claim
    // more than it holds: a data chunk that ends early is told as a warning.
    void TellShortData() { m_bTellShort = true; }
    // A file whose data chunk holds no frame: a writer that could not seek back left it at 0.
    bool Empty() const { return !m_input && m_bytesLeft && *m_bytesLeft == 0; }

    long Read(float* out, std::size_t maxFrames) override;
    long Read16(int16_t* out, std::size_t maxFrames) override;

  private:
    bool Start(const WaveFormat& format, std::string& reason);
    // Whole frames read into the piece, then convert(bytes, values) puts them out; or, with
    // asRead, read straight into it when no part frame waits in the piece.
    template <class Convert> long ReadFrames(std::size_t maxFrames, uint8_t* asRead, Convert convert);
    long ReadBytes(uint8_t* out, std::size_t n);

    RiffReader m_reader; // a file
    int m_fd = -1;       // a stream
    bool m_bOwnsFd = false;
    std::optional<FdInput> m_input;
    std::optional<uint64_t> m_claimed;   // the data chunk's size, when a stream's header has one
    std::optional<uint64_t> m_bytesLeft; // of the data, when it has a size
    SampleEncoding m_encoding = SampleEncoding::kPcm;
    uint16_t m_bits = 16;               // of one value as the stream holds it
    std::vector<uint8_t> m_pcm;         // a piece converted to PCM
    bool m_bTellShort = false;
    uint32_t m_sampleBytes = 2;
    uint32_t m_frameBytes = 2;
    std::vector<uint8_t> m_piece;
    std::size_t m_held = 0; // bytes of a part frame kept from the last read
};

} // namespace sorvel::tools
