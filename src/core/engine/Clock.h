// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clocks the engine and its windows read: a millisecond tick count (wraps), calendar
// time, and its local-time breakdown. Tests move a clock of their own.

#include <cstdint>
#include <ctime>

namespace sorvel {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual uint32_t TickCount() = 0;
    virtual std::time_t Now() = 0;
    virtual std::tm LocalTime(std::time_t t) = 0;
};

} // namespace sorvel
