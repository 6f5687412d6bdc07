#pragma once
// Standard input decoded as live reception works: the samples go into a ring of fixed size
// as they arrive and the analysis follows right behind them, so each code is handed over
// the moment it is finished and memory stays the same however long the stream runs.

#include <cstdint>
#include <mutex>
#include <string>

#include "receive/CAnalysisPass.h"
#include "sound/CWaveIO.h"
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

    uint32_t RingLength() const { return m_lRingLen; }

  private:
    void Analyse();
    void FinishLocked();
    uint64_t InputPosition() const;

    std::mutex m_lock;
    CodeCollector m_collector;
    CAnalysisPass m_pass;
    CWaveIO m_ring;
    uint32_t m_lRingLen;
    uint64_t m_written = 0; // samples put into the ring since the start
    bool m_bFinished = false;
};

} // namespace sorvel::tools
