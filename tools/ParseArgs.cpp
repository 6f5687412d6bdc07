// SPDX-License-Identifier: GPL-3.0-or-later
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "Commands.h"

namespace sorvel::tools {

// Strict number parsing: the whole text must be one number between lo and hi, both included, or
// the result is empty.
std::optional<long> ParseBoundedInt(std::string_view text, long lo, long hi)
{
    long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < lo || value > hi)
        return std::nullopt;
    return value;
}

std::optional<double> ParseBoundedNumber(const std::string& text, double lo, double hi)
{
    // strtod would skip leading white space, which from_chars above does not do.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // The range is tested in negated form so that a NaN, for which both comparisons are false, is
    // refused too.
    if (errno != 0 || end != text.c_str() + text.size() || !(value >= lo && value <= hi))
        return std::nullopt;
    return value;
}

} // namespace sorvel::tools
