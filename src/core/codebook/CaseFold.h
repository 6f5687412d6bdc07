// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Letter-case folding of CP932 byte strings, as the sorted list box compares its items.
// Only single-byte ASCII letters fold; the second byte of a double-byte character is left as
// it is, although it may lie in the ASCII letter range (0x83 0x41 is a katakana, not "A").

#include <string>
#include <string_view>

namespace sorvel {

// True for a CP932 lead byte: the first byte of a double-byte character.
bool IsLeadByte(unsigned char byte);

// <0, 0, >0 like strcmp, over bytes with ASCII letters folded to lower case.
int CompareNoCase(std::string_view a, std::string_view b);

// True when `text` begins with `prefix`, ASCII letter case ignored.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// The text with its ASCII letters in capitals.
std::string UpperAscii(std::string_view text);

} // namespace sorvel
