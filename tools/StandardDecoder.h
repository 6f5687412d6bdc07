// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The standard detector on one channel, its digits joined into codes by the blank time. Each
// code is handed over once the blank time has passed after it, so a stream prints it then.

#include <cstdint>

#include "ChannelDecoder.h"
#include "CodeCollector.h"
#include "DecodeOptions.h"
#include "detect/DigitCodeAssembler.h"
#include "detect/StandardDetector.h"

namespace sorvel::tools {

class StandardDecoder : public ChannelDecoder {
  public:
    // rate: within StandardDetector's range. channel: named in the codes (0: none).
    StandardDecoder(uint32_t rate, const DecodeOptions& options, unsigned channel, CodeCollector::Sink sink);

    void Feed(const float* samples, std::size_t count) override;
    void Feed(const int16_t* samples, std::size_t count) override;
    void End() override;

  private:
    void HandOver(const AssembledCode& code);

    uint32_t m_rate;
    unsigned m_channel;
    std::size_t m_minLength;
    bool m_bDigits; // each digit handed over as it ends, instead of the codes
    CodeCollector::Sink m_sink;
    DigitCodeAssembler m_assembler;
    StandardDetector m_detector;
};

} // namespace sorvel::tools
