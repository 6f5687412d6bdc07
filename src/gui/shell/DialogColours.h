// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dialogs, message boxes and the file dialogs on white with black text, whatever the desktop's
// theme: the program's dialogs were drawn for that.

namespace sorvel::gui {

// Needs the QApplication; applies to every QDialog made afterwards and to those already shown.
void ApplyDialogColours();

} // namespace sorvel::gui
