// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own icon, for the main window and the desktop's task bar.

#include <QIcon>

namespace sorvel::gui {

// The icon in every size compiled into the program (16 to 256 pixels).
QIcon ApplicationIcon();

} // namespace sorvel::gui
