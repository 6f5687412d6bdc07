#pragma once
// Samples from a stream as they arrive: a WAV stream (StreamWaveHeader) or headerless signed
// 16-bit little-endian mono at a given rate. Each piece is what one read brings, so a code can
// be decoded while the stream still runs; memory stays constant however long it runs.

#include <cstdint>
#include <optional>
#include <vector>

#include "ByteInput.h"
#include "PieceSource.h"
#include "receive/AnalysisConverter.h"

namespace sorvel::tools {

class StreamSource : public PieceSource {
  public:
    // fd is closed with the source when owned. rawRate 0: a WAV stream, whose header is read
    // here. False with a reason when the header or the rate cannot be used.
    bool Open(int fd, bool ownsFd, uint32_t rawRate, std::string& reason);
    ~StreamSource() override;

  protected:
    bool NextPiece(std::vector<int16_t>& out) override;

  private:
    bool Start(const WaveFormat& format, std::string& reason);

    int m_fd = -1;
    bool m_bOwnsFd = false;
    std::optional<FdInput> m_input;
    AnalysisConverter m_converter;
    std::optional<uint64_t> m_bytesLeft; // of the data chunk, when it has a size
    std::vector<uint8_t> m_piece;
    std::size_t m_held = 0; // bytes of a part frame kept from the last read
    bool m_bFinished = false;
};

} // namespace sorvel::tools
