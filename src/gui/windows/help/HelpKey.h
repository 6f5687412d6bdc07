#pragma once
// F1 in a window opens the help page about that window.

#include <QString>

class QWidget;

namespace sorvel::gui {

// While `window` is the active window, F1 calls ShowHelp(window, page).
void AddHelpKey(QWidget* window, const QString& page);

} // namespace sorvel::gui
