// SPDX-License-Identifier: GPL-3.0-or-later
#include "StandardDecoder.h"

#include <cmath>

namespace sorvel::tools {

// Finds digits on one channel and joins them into codes. Feed gives samples to the detector, whose
// callback passes each digit to the assembler; the assembler gives its codes to HandOver, which
// filters them for the sink. The blank time reaches the assembler as a number of samples: 3
// seconds at 8000 Hz are 24000.
StandardDecoder::StandardDecoder(uint32_t rate, const DecodeOptions& options, unsigned channel,
                                 CodeCollector::Sink sink)
    : m_rate(rate), m_channel(channel), m_minLength(options.minLength), m_bDigits(options.digits),
      m_sink(std::move(sink)),
      m_assembler(static_cast<uint64_t>(std::llround(rate * options.blankSeconds)),
                  [this](const AssembledCode& code) { HandOver(code); }),
      m_detector(
          rate,
          [this](const DigitEvent& digit) {
              if (m_bDigits)
                  m_sink(FoundCode{digit.start, std::string(1, digit.symbol), m_rate, m_channel, digit.start,
                                   digit.end, true});
              // Digits are assembled in digit mode too: HandOver then keeps the codes from the
              // sink but can still set the warning.
              m_assembler.Add(digit);
          },
          StandardDetectorSettings{options.floorDb})
{
}

void StandardDecoder::Feed(const float* samples, std::size_t count)
{
    m_detector.Feed(samples, count);
    // The assembler is told how far the detector has settled, so time passes for it even when no
    // digit comes.
    m_assembler.AdvanceTo(m_detector.SettledPosition());
}

void StandardDecoder::Feed(const int16_t* samples, std::size_t count)
{
    m_detector.Feed(samples, count);
    m_assembler.AdvanceTo(m_detector.SettledPosition());
}

void StandardDecoder::End()
{
    // The detector ends first, as a digit it still reports must reach the assembler before that
    // closes the last code.
    m_detector.End();
    m_assembler.End();
}

void StandardDecoder::HandOver(const AssembledCode& code)
{
    // Stands before the filters so that a full code is noted in either mode; the first warning is
    // kept.
    if (code.full && m_warning.empty())
        m_warning = "a code reached " + std::to_string(kMaxCodeDigits) +
                    " digits without a pause; the digits after it start a new code";
    if (m_bDigits || code.code.empty() || code.code.size() < m_minLength)
        return;
    // The time of a code as the program's analysis gives it: the onset of its last key after a
    // pause, which between keys pressed one by one is the last key's.
    const uint64_t onset = code.digits.empty() ? code.start : code.digits.back().start;
    m_sink(FoundCode{onset, code.code, m_rate, m_channel, code.start, code.end, false});
}

} // namespace sorvel::tools
