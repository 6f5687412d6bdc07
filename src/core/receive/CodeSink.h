// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a streaming analysis hands its finished codes.

#include <cstdint>
#include <string>

namespace sorvel {

class CodeSink {
  public:
    virtual ~CodeSink() = default;

    // A finished code (never empty) and the input position, in samples from the start, of the
    // onset of its last symbol that followed a pause.
    virtual void CodeFound(const std::string& code, uint64_t onset) = 0;
};

} // namespace sorvel
