#pragma once
// A stream decoded as the same input read from a file would be, while it arrives: the analysis
// follows right behind the samples in a buffer of fixed size, each code is handed over once
// the blank time has passed after it, and memory stays the same however long the stream runs.

#include <mutex>
#include <string>

#include "tools/BoundedAnalysis.h"
#include "tools/CodeCollector.h"
#include "tools/DecodeOptions.h"
#include "tools/input/SampleSource.h"

namespace sorvel::tools {

class StreamDecoder {
  public:
    // The sink runs with the decoder's lock held.
    StreamDecoder(const DecodeOptions& options, CodeCollector::Sink sink);

    // Reads the source to its end; false with the reason when reading failed (the codes
    // found until then have been handed over, the one in progress too).
    bool Run(SampleSource& source, std::string& error);

    // Ends the stream where it is: the code in progress is handed over. Safe to call from
    // another thread while Run waits for samples; Run then hands over nothing more.
    void Finish();

  private:
    void FinishLocked();

    std::mutex m_lock;
    BoundedAnalysis m_analysis;
    bool m_bFinished = false;
};

} // namespace sorvel::tools
