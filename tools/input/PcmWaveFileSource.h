#pragma once
// A PCM RIFF WAVE file read by the program's own reader and converted as the program's
// wave-file analysis converts it: the same samples, piece by piece.

#include <cstdint>
#include <vector>

#include "receive/AnalysisConverter.h"
#include "sound/RiffReader.h"
#include "tools/input/PieceSource.h"

namespace sorvel::tools {

class PcmWaveFileSource : public PieceSource {
  public:
    // False with a reason when the file is no PCM WAVE file the program can analyse.
    bool Open(const std::string& path, std::string& reason);

  protected:
    bool NextPiece(std::vector<int16_t>& out) override;

  private:
    RiffReader m_reader;
    AnalysisConverter m_converter;
    uint64_t m_framesLeft = 0;
    std::vector<uint8_t> m_piece;
    bool m_bFinished = false;
};

} // namespace sorvel::tools
