// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Joins digits into codes: a pause of at least the blank time ends a code, as a person reading
// out a number pauses between numbers.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "detect/StandardDetector.h"

namespace sorvel {

// A code holds at most this many digits, as the program's codes do; a longer run without a
// pause goes on as a new code rather than losing digits.
constexpr std::size_t kMaxCodeDigits = 512;

struct AssembledCode {
    std::string code;
    uint64_t start;
    uint64_t end;
    std::vector<DigitEvent> digits;
    bool full = false; // ended by reaching kMaxCodeDigits, not by a pause
};

class DigitCodeAssembler {
  public:
    using CodeSink = std::function<void(const AssembledCode&)>;

    // A pause of at least blankSamples between one digit's end and the next one's start ends a code.
    DigitCodeAssembler(uint64_t blankSamples, CodeSink sink);

    void Add(const DigitEvent& digit);
    // Input reached position: a code whose last digit ended blankSamples or more before is handed
    // over now.
    void AdvanceTo(uint64_t position);
    void End(); // the last code handed over

  private:
    void HandOver();

    uint64_t m_blank;
    CodeSink m_sink;
    AssembledCode m_code{};
};

} // namespace sorvel
