// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's wave-file analysis as decode runs it: the core's streaming analysis with the
// options' mode, trigger and blank time, in memory that stays the same however long the input,
// each code long enough handed to the sink as soon as it is finished.

#include <cstddef>
#include <cstdint>

#include "CodeCollector.h"
#include "DecodeOptions.h"
#include "receive/AnalysisTables.h"
#include "receive/CAnalysisStream.h"

namespace sorvel::tools {

class ProgramAnalysis {
  public:
    ProgramAnalysis(const DecodeOptions& options, CodeCollector::Sink sink);

    // False when its buffer could not be had; nothing is analysed then.
    bool Ready() const { return m_stream.Ready(); }

    // Samples at 11025 Hz, mono, in pieces of any size.
    void Write(const int16_t* samples, std::size_t count) { m_stream.Write(samples, count); }

    // The input ended: the rest analysed, the pending symbol and the last code handed over.
    void End() { m_stream.End(); }

  private:
    CodeCollector m_collector;
    AnalysisTables m_tables;
    CAnalysisStream m_stream;
};

} // namespace sorvel::tools
