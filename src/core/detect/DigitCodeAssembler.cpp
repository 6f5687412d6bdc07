// SPDX-License-Identifier: GPL-3.0-or-later
#include "detect/DigitCodeAssembler.h"

#include <algorithm>

namespace sorvel {

DigitCodeAssembler::DigitCodeAssembler(uint64_t blankSamples, CodeSink sink)
    : m_blank(blankSamples), m_sink(std::move(sink))
{
}

void DigitCodeAssembler::Add(const DigitEvent& digit)
{
    // A digit that starts before the last one ended (never from one detector) counts as no pause.
    if (!m_code.digits.empty() && digit.start >= m_code.end && digit.start - m_code.end >= m_blank)
        HandOver();
    // Tested after the pause, so a 512-digit code followed by a pause goes out with full unset;
    // without one, the 513th digit starts the next code.
    if (m_code.digits.size() >= kMaxCodeDigits) {
        m_code.full = true;
        HandOver();
    }
    if (m_code.digits.empty())
        m_code.start = digit.start;
    m_code.code.push_back(digit.symbol);
    m_code.digits.push_back(digit);
    // A digit ending inside an earlier one must not move the end back.
    m_code.end = std::max(m_code.end, digit.end);
}

void DigitCodeAssembler::AdvanceTo(uint64_t position)
{
    // The first comparison keeps the unsigned subtraction from wrapping.
    if (!m_code.digits.empty() && position >= m_code.end && position - m_code.end >= m_blank)
        HandOver();
}

void DigitCodeAssembler::End()
{
    if (!m_code.digits.empty())
        HandOver();
}

void DigitCodeAssembler::HandOver()
{
    // Emptied before the sink runs, so a digit added from within it starts a fresh code.
    AssembledCode done = std::move(m_code);
    m_code = AssembledCode{};
    if (m_sink)
        m_sink(done);
}

} // namespace sorvel
