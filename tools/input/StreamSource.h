// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Samples from a stream as they arrive: a WAV stream (StreamWaveHeader) or headerless samples
// at a given rate. Each piece is what one read brings, so a code can be decoded while the
// stream still runs; memory stays constant however long it runs.

#include <cstdint>
#include <optional>
#include <vector>

#include "ByteInput.h"
#include "PieceSource.h"
#include "SampleSource.h"
#include "receive/AnalysisConverter.h"

namespace sorvel::tools {

class StreamSource : public PieceSource {
  public:
    // fd is closed with the source when owned; head: its first bytes, taken already. rawRate 0:
    // a WAV stream, whose header is read here. False with a reason when the header or the rate
    // cannot be used.
    bool Open(int fd, bool ownsFd, uint32_t rawRate, const RawFormat& raw, std::string head, std::string& reason);
    ~StreamSource() override;

    // A file read forward as a stream, because its header's sizes are placeholders or claim
    // more than it holds: a data chunk that ends early is told as a warning.
    void TellShortData() { m_bTellShort = true; }
    std::string Warning() const override;

  protected:
    bool NextPiece(std::vector<int16_t>& out) override;

  private:
    bool Start(const WaveFormat& pcm, std::string& reason);

    int m_fd = -1;
    bool m_bOwnsFd = false;
    std::optional<FdInput> m_input;
    SampleEncoding m_encoding = SampleEncoding::kPcm;
    uint16_t m_bits = 16;             // of one value as the stream holds it
    uint32_t m_frameBytes = 2;        // of one frame as the stream holds it
    uint16_t m_channels = 1;
    AnalysisConverter m_converter;
    std::optional<uint64_t> m_claimed;   // the data chunk's size, when it has one
    std::optional<uint64_t> m_bytesLeft; // of it
    std::vector<uint8_t> m_piece;
    std::vector<uint8_t> m_pcm;   // a piece converted to PCM
    std::size_t m_held = 0;       // bytes of a part frame kept from the last read
    bool m_bFinished = false;
    bool m_bTellShort = false;
};

} // namespace sorvel::tools
