// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogColours.h"

#include <QApplication>
#include <QPalette>

namespace sorvel::gui {

void ApplyDialogColours()
{
    QPalette palette = QApplication::palette();
    // Disabled text keeps the theme's grey, so greyed controls still look greyed.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, Qt::white);
        palette.setColor(group, QPalette::WindowText, Qt::black);
    }
    QApplication::setPalette(palette, "QDialog");
}

} // namespace sorvel::gui
