// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/AppIcon.h"

// The resource lives in a static library: naming its initialiser keeps the linker from
// dropping it. Q_INIT_RESOURCE must stand outside any namespace.
static void InitAppIconResource()
{
    static bool registered = false;
    if (!registered) {
        Q_INIT_RESOURCE(AppIcon);
        registered = true;
    }
}

namespace sorvel::gui {

QIcon ApplicationIcon()
{
    InitAppIconResource();
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/sorvel/icon-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace sorvel::gui
