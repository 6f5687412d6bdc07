// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A SampleSource that converts its input a piece at a time and hands the samples out of a
// small buffer, so a source only says how to get its next piece.

#include <vector>

#include "SampleSource.h"

namespace sorvel::tools {

class PieceSource : public SampleSource {
  public:
    long Read(int16_t* out, std::size_t max) final;
    const std::string& Error() const final { return m_error; }

  protected:
    // Appends the samples of the next piece of input to out (possibly none, while a filter
    // fills). False at the end of the input, with m_error set when the input failed.
    virtual bool NextPiece(std::vector<int16_t>& out) = 0;

    std::string m_error;

  private:
    std::vector<int16_t> m_pending;
    std::size_t m_taken = 0; // of m_pending
    bool m_bEnded = false;
};

} // namespace sorvel::tools
