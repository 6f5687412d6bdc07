// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One input's way through decode, stacked in this one place: the reader (a sound file, a stream
// or raw samples), the read-ahead beside it, the conversion into what the detector takes, and
// the detector with its code assembly. Codes go to the sink as they are found.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <memory>

#include "ChannelDecoder.h"
#include "CodeCollector.h"
#include "DecodeOptions.h"
#include "FoundCode.h"
#include "FrameSource.h"
#include "ProgramAnalysis.h"
#include "SampleSource.h"

namespace sorvel::tools {

struct DecodeResult {
    bool ok = true;
    std::string error;   // why the input could not be decoded, one line
    std::string warning; // what of a decoded input could not be read (a file cut short), one line
    std::vector<FoundCode> codes;
};

class DecodePipeline {
  public:
    // stream: the input is read while it is written (standard input, a named pipe), and each
    // code is handed over once the blank time has passed after it. The sink runs with the
    // pipeline's lock held.
    DecodePipeline(const DecodeOptions& options, bool stream, CodeCollector::Sink sink);

    // Opens the input ("-" is standard input) and decodes it to its end; false with the reason
    // when it cannot be opened or read (the codes found until then have been handed over, the
    // one in progress too). The standard detector reads the input at its own rate; the
    // program's analysis as its wave-file analysis does (with --live, as its analysis of a
    // received recording), a stream as the same input read from a file would be. Memory stays
    // the same however long a stream runs. readAhead: a file the program's analysis resamples
    // is read and converted on threads of their own beside it (for cores to spare).
    bool Run(const std::string& path, bool readAhead, std::string& error);

    // Ends a stream where it is: the code in progress is handed over. Safe to call from another
    // thread while Run waits for samples; Run then hands over nothing more.
    void Finish();
    // After Run: what of the input could not be read although it was decoded; empty when none.
    const std::string& Warning() const { return m_warning; }

  private:
    bool ReadWhileAnalysing(SampleSource& source, std::string& error);
    bool RunChannels(const std::string& path, std::string& error);
    bool StartChannels(const FrameSource& source, std::string& error);
    void FeedChannels(const float* frames, std::size_t count, unsigned channels);
    void FinishLocked();

    const DecodeOptions& m_options;
    bool m_bStream;
    CodeCollector::Sink m_sink;
    std::mutex m_lock;
    std::optional<ProgramAnalysis> m_analysis;               // the program's, on the channels' mean
    std::vector<std::unique_ptr<ChannelDecoder>> m_channels; // or these, on samples at the input's rate
    std::vector<float> m_mono;
    bool m_bFinished = false;
    std::string m_warning;
};

// A whole file (not a stream), its codes once the last sample has been analysed; a file that
// cannot be read to its end gives no codes, only the reason. Safe to run on several threads at
// once. With every channel on its own, the codes come in the order of their times.
DecodeResult DecodeFile(const std::string& path, const DecodeOptions& options, bool readAhead);

} // namespace sorvel::tools
