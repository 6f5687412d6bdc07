#include <charconv>

#include "Commands.h"

namespace sorvel::tools {

std::optional<long> ParseBoundedInt(std::string_view text, long lo, long hi)
{
    long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < lo || value > hi)
        return std::nullopt;
    return value;
}

} // namespace sorvel::tools
