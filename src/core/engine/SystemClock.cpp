// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/SystemClock.h"

#include <chrono>

namespace sorvel {

uint32_t SystemClock::TickCount()
{
    // The monotonic clock counts from boot: a tick of 0 (the "Over" lamp's last clip before
    // any clip) is then long past, as it is for the platform's count.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::time_t SystemClock::Now()
{
    return std::time(nullptr);
}

std::tm SystemClock::LocalTime(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

} // namespace sorvel
