// SPDX-License-Identifier: GPL-3.0-or-later
#include "codebook/CaseFold.h"

#include <algorithm>

namespace sorvel {

namespace {

// Compares and capitalises CP932 text byte by byte, tracking whether the current byte is the
// second of a double-byte character, which must not be folded. Both comparisons share
// CompareFolded; UpperAscii keeps the same state for itself.
unsigned char FoldLower(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// Compares the first n bytes of a and b. Both agree on every byte before the current one,
// so one lead-byte state serves both strings.
int CompareFolded(std::string_view a, std::string_view b, std::size_t n)
{
    bool trail = false;
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        const unsigned char fx = trail ? x : FoldLower(x);
        const unsigned char fy = trail ? y : FoldLower(y);
        if (fx != fy)
            return fx < fy ? -1 : 1;
        // A second byte never opens a new character, even if its value is in the lead range: after
        // 0x83 0x83 the state is false again.
        trail = !trail && IsLeadByte(x);
    }
    return 0;
}

} // namespace

bool IsLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    const int c = CompareFolded(a, b, std::min(a.size(), b.size()));
    if (c != 0)
        return c;
    // With the common part equal, the shorter text sorts first: "ab" before "ABC".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // The size test must come first, since CompareFolded reads that many bytes from both.
    return text.size() >= prefix.size() && CompareFolded(text, prefix, prefix.size()) == 0;
}

std::string UpperAscii(std::string_view text)
{
    std::string upper(text);
    bool trail = false;
    for (char& ch : upper) {
        const auto byte = static_cast<unsigned char>(ch);
        if (!trail && byte >= 'a' && byte <= 'z')
            ch = static_cast<char>(byte - 'a' + 'A');
        trail = !trail && IsLeadByte(byte);
    }
    return upper;
}

} // namespace sorvel
