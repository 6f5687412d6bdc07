// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text for the terminal and for JSON from bytes of unknown origin: code-book titles in
// CP932, file names in whatever bytes the file system holds.

#include <optional>
#include <string>
#include <string_view>

namespace sorvel::tools {

// CP932 bytes as UTF-8; a byte that starts no valid CP932 character becomes U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);

// Exact conversions, for what is stored: none when a character has no counterpart (or the
// bytes are not valid in their own encoding).
std::optional<std::string> Cp932ToUtf8Exact(std::string_view cp932);
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// The bytes as UTF-8, each byte of an invalid or overlong sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view bytes);

// Control characters (C0 and DEL) as \xNN, so that a title cannot move the cursor, end a
// line or add a column of its own.
std::string EscapeControls(std::string_view utf8);

} // namespace sorvel::tools
