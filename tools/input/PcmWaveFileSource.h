// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A PCM RIFF WAVE file read by the program's own reader and converted as the program's
// wave-file analysis converts it: the same samples, piece by piece.

#include <cstdint>
#include <memory>
#include <vector>

#include "PieceSource.h"
#include "ReadAhead.h"
#include "receive/AnalysisConverter.h"
#include "sound/RiffReader.h"

namespace sorvel::tools {

class PcmWaveFileSource : public PieceSource {
  public:
    ~PcmWaveFileSource() override;
    // False with a reason when the file is no PCM WAVE file the program can analyse.
    // readAhead: the data of a file that is resampled is read on a thread of its own, beside
    // the conversion.
    bool Open(const std::string& path, bool readAhead, std::string& reason);
    bool Resampling() const { return m_converter.Plan().resample; }
    // The data chunk holds no frame: a writer that could not seek back left its size at 0.
    bool Empty() const { return m_framesLeft == 0; }

  protected:
    bool NextPiece(std::vector<int16_t>& out) override;

  private:
    long ReadData(uint8_t* out, std::size_t max);

    RiffReader m_reader;
    AnalysisConverter m_converter;
    uint64_t m_framesLeft = 0;
    uint64_t m_bytesLeft = 0; // of the data, for the reading
    std::unique_ptr<ReadAhead> m_ahead;
    std::vector<uint8_t> m_piece;
    bool m_bFinished = false;
};

} // namespace sorvel::tools
