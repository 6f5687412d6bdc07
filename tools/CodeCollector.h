// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The owner of the analysis pass for decode: hands every finished code long enough to a
// sink, with the onset of its last symbol that followed a pause. No clock, no monitor, no
// status: the input is analysed as fast as it can be read.

#include <cstdint>
#include <functional>
#include <string>

#include "FoundCode.h"
#include "receive/AnalysisHost.h"
#include "receive/CodeSink.h"

namespace sorvel::tools {

// Also the sink of a streaming analysis, which finds codes by the same rules.
class CodeCollector : public AnalysisHost, public CodeSink {
  public:
    using Sink = std::function<void(FoundCode)>;
    // The input position, in samples, of the block being analysed.
    using Position = std::function<uint64_t()>;

    CodeCollector(std::size_t minLength, Sink sink);

    // The pass asks for the calendar time at every onset after a pause; the position of the
    // input at that moment stands in for it, so a code's time is where it lies in the input.
    void SetPosition(Position position) { m_position = std::move(position); }

    uint32_t TickCount() override { return 0; }
    void UpdateReceiveStatus(bool) override {}
    void ShowWaveform(const double*, int) override {}
    void ShowSpectrum(const int16_t*, int, int) override {}
    int64_t CalendarTime() override;
    void RegisterReceivedCode(const std::string& code, int64_t timeCode) override;
    void SelectMatchingEntry(const std::string&) override {}
    void BlockAnalysing() override {}
    void CodeFound(const std::string& code, uint64_t onset) override;

  private:
    std::size_t m_minLength;
    Sink m_sink;
    Position m_position;
};

} // namespace sorvel::tools
