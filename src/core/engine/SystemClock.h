// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's clocks: the monotonic clock in milliseconds, the calendar and the local
// time zone.

#include "engine/Clock.h"

namespace sorvel {

class SystemClock : public Clock {
  public:
    uint32_t TickCount() override;
    std::time_t Now() override;
    std::tm LocalTime(std::time_t t) override;
};

} // namespace sorvel
