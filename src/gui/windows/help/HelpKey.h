// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// F1 in a window opens the help page about that window.

#include <QString>

class QWidget;

namespace sorvel::gui {

// While `window` is the active window, F1 calls ShowHelp(window, page).
void AddHelpKey(QWidget* window, const QString& page);

// The page about `window` without a key of its own (the main window, whose F1 is one of its
// accelerators).
void SetHelpPage(QWidget* window, const QString& page);

// F1 in Qt's own dialogs (message boxes, file dialogs) opens the page of the window that
// owns them, the contents when none does. Once per application.
void AddHelpKeyToStandardDialogs();

} // namespace sorvel::gui
