// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the standard detector over a whole signal in blocks of given sizes and collects its digits.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "detect/StandardDetector.h"

namespace sorvel::test {

inline std::string Symbols(const std::vector<DigitEvent>& digits)
{
    std::string s;
    for (const DigitEvent& d : digits)
        s.push_back(d.symbol);
    return s;
}

// True when found is expected with at most mayMiss digits left out and nothing added or changed.
inline bool IsMissingAtMost(const std::string& found, const std::string& expected, std::size_t mayMiss)
{
    std::size_t at = 0;
    for (char c : found) {
        at = expected.find(c, at);
        if (at == std::string::npos)
            return false;
        ++at;
    }
    return found.size() + mayMiss >= expected.size();
}

// Feeds samples in blocks cycling through sizes (one block of everything when sizes is empty).
template <typename Sample>
std::vector<DigitEvent> Detect(uint32_t rate, const std::vector<Sample>& samples,
                               std::vector<std::size_t> sizes = {}, StandardDetectorSettings settings = {})
{
    std::vector<DigitEvent> digits;
    StandardDetector detector(
        rate, [&](const DigitEvent& d) { digits.push_back(d); }, settings);
    if (sizes.empty())
        sizes.push_back(std::max<std::size_t>(1, samples.size()));
    std::size_t at = 0;
    for (std::size_t i = 0; at < samples.size(); ++i) {
        const std::size_t n = std::min(sizes[i % sizes.size()], samples.size() - at);
        detector.Feed(samples.data() + at, n);
        at += n;
    }
    detector.End();
    return digits;
}

} // namespace sorvel::test
