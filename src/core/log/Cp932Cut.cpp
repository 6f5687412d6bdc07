// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/Cp932Cut.h"

#include <algorithm>

namespace sorvel {

// Cuts text by walking it from the start, because a trail byte can look like a lead byte.
bool IsCp932LeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

std::string CutCp932(std::string_view text, std::size_t maxBytes)
{
    std::size_t n = 0;
    while (n < text.size()) {
        const std::size_t width = IsCp932LeadByte(static_cast<unsigned char>(text[n])) ? 2 : 1;
        if (n + width > maxBytes)
            break;
        n += width;
    }
    // A lone lead byte at the end counts as two, which can take n past the size.
    return std::string(text.substr(0, std::min(n, text.size())));
}

} // namespace sorvel
