// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of a multi-line edit as the program holds it: CP932 bytes with every line break
// as CR LF, so that byte limits count a line break as two bytes.

#include <QString>
#include <string>

namespace sorvel::gui {

QString ToEditText(const std::string& cp932);
std::string FromEditText(const QString& text);
// The CP932 bytes the edit's text takes as the program holds it.
int EditTextLength(const QString& text);
// The longest leading part of the edit's text that takes at most maxBytes, never splitting a
// character or a line break.
QString LeftEditText(const QString& text, int maxBytes);

} // namespace sorvel::gui
