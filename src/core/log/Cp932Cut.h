// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cutting CP932 text by bytes without splitting a double-byte character.

#include <cstddef>
#include <string>
#include <string_view>

namespace sorvel {

// Lead bytes of CP932 double-byte characters: 0x81-0x9F and 0xE0-0xFC.
bool IsCp932LeadByte(unsigned char byte);

// The longest prefix of text of at most maxBytes bytes that does not end in the first half
// of a double-byte character.
std::string CutCp932(std::string_view text, std::size_t maxBytes);

} // namespace sorvel
