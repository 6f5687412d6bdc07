// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wave-file analysis over samples that arrive piece by piece, in a buffer of fixed size:
// the codes come out exactly as the pass over the whole input at once finds them, with the
// same onsets, whatever the sizes of the pieces. A block is analysed only once the samples
// after it can no longer change its outcome, a long quiet stretch is passed over as the
// whole-input search would pass it, and what lies behind the analysis is let go. A code is
// handed over as soon as the blank time after it has surely passed, where the next symbol
// would hand it over, so a stream that runs on gives its codes while it runs.

#include <cstddef>
#include <cstdint>
#include <string>

#include "receive/AnalysisHost.h"
#include "receive/AnalysisTables.h"
#include "receive/CAnalysisPass.h"
#include "receive/CodeSink.h"
#include "shell/Settings.h"
#include "sound/CWaveIO.h"

namespace sorvel {

class CAnalysisStream : private AnalysisHost {
  public:
    // Samples kept at once, whatever the length of the input.
    static constexpr uint32_t kWindowSamples = 1u << 16;

    // The analysis of Analize_Mode, Receive_Trig and Analize_SpaceTime of the settings. The
    // tables and the sink must outlive the stream.
    CAnalysisStream(const AnalysisTables& tables, const Settings& settings, CodeSink& sink);

    // False when the buffer could not be had; nothing is analysed then.
    bool Ready() const { return m_window.Samples16() != nullptr; }

    // The next samples of the input (11025 Hz, mono), any number of them; ignored after End.
    void Write(const int16_t* samples, std::size_t count);

    // The input has ended: the rest is analysed, the pending symbol added to the code and the
    // code handed over.
    void End();

    // Input position of the analysis, in samples from the start.
    uint64_t Position() const { return m_base + m_pass.m_lAnaPos; }

  private:
    bool NextBlockIsSettled();
    void PassQuietStretch();
    void HandOverIfBlankPassed();
    void Slide();
    void HandOver();

    // AnalysisHost: no clock, no monitor, no status; the input position stands in for the
    // calendar time, so a code's time is where it lies in the input.
    uint32_t TickCount() override { return 0; }
    void UpdateReceiveStatus(bool) override {}
    void ShowWaveform(const double*, int) override {}
    void ShowSpectrum(const int16_t*, int, int) override {}
    int64_t CalendarTime() override { return static_cast<int64_t>(Position()); }
    void RegisterReceivedCode(const std::string& code, int64_t timeCode) override;
    void SelectMatchingEntry(const std::string&) override {}
    void BlockAnalysing() override {}

    CodeSink& m_sink;
    CWaveIO m_window;
    CAnalysisPass m_pass;
    bool m_bEnded = false;
    uint64_t m_base = 0;       // input position of the window's first sample
    uint32_t m_scanFrom = 0;   // where the next block's trigger search starts
    uint32_t m_scanned = 0;    // it found the samples at its step quiet up to here
    int16_t m_scanTrigger = 0; // at this amplitude
};

} // namespace sorvel
