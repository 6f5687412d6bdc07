// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one place where the windows convert between the core's CP932 bytes and QString. Every
// byte limit of the program counts CP932 bytes, so widgets measure through Cp932Length.

#include <QString>
#include <string>

namespace sorvel::gui {

// CP932 bytes as text; a byte sequence that is no CP932 shows as U+FFFD in its place.
QString FromCp932(const std::string& bytes);
// Text as CP932 bytes; a character CP932 cannot hold becomes '?'.
std::string ToCp932(const QString& text);
// The number of CP932 bytes the text takes.
int Cp932Length(const QString& text);
// The longest leading part of the text that fits in maxBytes CP932 bytes, never splitting a
// character.
QString LeftCp932(const QString& text, int maxBytes);

} // namespace sorvel::gui
