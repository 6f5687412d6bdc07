#pragma once
// The owner of the analysis pass for decode: prints every finished code long enough, one a
// line, optionally after the onset of its last symbol that followed a pause. No clock, no
// monitor, no status: the file is analysed as fast as it can be.

#include <cstdio>
#include <string>

#include "receive/AnalysisHost.h"
#include "receive/CAnalysisPass.h"

namespace sorvel::tools {

class CodePrinter : public AnalysisHost {
  public:
    CodePrinter(std::FILE* out, std::size_t minLength, bool times);

    // The pass whose code mark gives the times.
    void Watch(const CAnalysisPass* pass) { m_pass = pass; }

    uint32_t TickCount() override { return 0; }
    void UpdateReceiveStatus(bool) override {}
    void ShowWaveform(const double*, int) override {}
    void ShowSpectrum(const int16_t*, int, int) override {}
    int64_t CalendarTime() override { return 0; }
    void RegisterReceivedCode(const std::string& code, int64_t timeCode) override;
    void SelectMatchingEntry(const std::string&) override {}
    void BlockAnalysing() override {}

  private:
    std::FILE* m_out;
    std::size_t m_minLength;
    bool m_bTimes;
    const CAnalysisPass* m_pass = nullptr;
};

} // namespace sorvel::tools
