// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's outer rectangle as the settings hold it (WindowSize1x/1y = left, top;
// WindowSize2x/2y = right, bottom, exclusive, in screen pixels), and which rectangle of the
// window is the one to remember.

#include <QList>
#include <QMargins>
#include <QRect>
#include <Qt>

#include "shell/Settings.h"

namespace sorvel::gui {

// The rectangle the settings name.
QRect RememberedFrameRect(const Settings& settings);
// Writes a rectangle into the four settings; coordinates beyond 16 bits are held at the limit
// instead of wrapping round to the other side of the screen.
void StoreFrameRect(Settings& settings, const QRect& frame);

// Where to open a window remembered at `remembered` on screens with these available areas
// (the primary first): there, while enough of its top edge, where the caption is, lies on one
// of them; else at the default place of the primary screen. A window larger than its screen
// is made to fit, one without a size gets the default size.
QRect OnVisibleScreen(const QRect& remembered, const QList<QRect>& screens);

// What the window knows of its rectangles at a change of size or state.
struct FrameGeometries {
    QRect frame;           // the outer rectangle now
    QRect normalClient;    // the client rectangle a maximised window is restored to (Qt's normalGeometry)
    QMargins margins;      // the window manager's frame around the normal window
    QRect lastNormalFrame; // the outer rectangle when the window was last in its normal state
};

// The outer rectangle to store for a window in `states`: its frame while it is normal, else
// the frame the user would restore it to, so that neither the icon of a minimised window nor
// a whole-screen rectangle is taken for the next start.
QRect RectangleToStore(Qt::WindowStates states, const FrameGeometries& g);

} // namespace sorvel::gui
