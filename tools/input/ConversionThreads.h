#pragma once
// How many segments of a file the sources resample at once: the cores, up to a few.

#include <algorithm>
#include <thread>

namespace sorvel::tools {

inline unsigned ConversionThreads()
{
    constexpr unsigned kMostThreads = 8; // beyond this the reading thread cannot keep up
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
}

} // namespace sorvel::tools
