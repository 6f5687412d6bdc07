// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrameRectangle.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace sorvel::gui {
namespace {

// Saturates where a plain cast would wrap: 40000 becomes 32767 instead of -25536.
int16_t Clamp16(int value)
{
    return static_cast<int16_t>(
        std::clamp<int>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

} // namespace

QRect RememberedFrameRect(const Settings& settings)
{
    // Right and bottom are exclusive, so the plain difference is the size: left 100 and right 740
    // give a width of 640.
    return QRect(
        QPoint(settings.WindowSize1x, settings.WindowSize1y),
        QSize(settings.WindowSize2x - settings.WindowSize1x, settings.WindowSize2y - settings.WindowSize1y));
}

void StoreFrameRect(Settings& settings, const QRect& frame)
{
    settings.WindowSize1x = Clamp16(frame.x());
    settings.WindowSize1y = Clamp16(frame.y());
    // x + width rather than QRect::right(), which is one less; otherwise the window would shrink
    // by a pixel with each store and reload.
    settings.WindowSize2x = Clamp16(frame.x() + frame.width());
    settings.WindowSize2y = Clamp16(frame.y() + frame.height());
}

QRect OnVisibleScreen(const QRect& remembered, const QList<QRect>& screens)
{
    constexpr int kCaptionHeight = 24; // of the top edge that must be on a screen
    constexpr int kGripWidth = 100;    // enough of the caption to take hold of
    const Settings defaults;
    if (screens.isEmpty())
        return remembered;
    QRect r = remembered;
    // An empty or inverted rectangle keeps its corner and takes the default size, so the caption
    // strip below has a width to test.
    if (r.width() <= 0 || r.height() <= 0)
        r.setSize(RememberedFrameRect(defaults).size());
    const QRect caption(r.left(), r.top(), r.width(), kCaptionHeight);
    for (const QRect& screen : screens) {
        const QRect seen = caption.intersected(screen);
        // The strip must be visible in its full height: a top edge at -1 on a screen starting at 0
        // leaves 23 of 24 rows and fails. A window narrower than 100 needs only its own width in
        // view.
        if (seen.width() >= std::min(kGripWidth, r.width()) && seen.height() >= kCaptionHeight) {
            // Only the size is limited; the corner stays, so the right or bottom part may still
            // hang off the screen.
            r.setSize(r.size().boundedTo(screen.size()));
            return r;
        }
    }
    const QRect& primary = screens.front();
    r.setSize(r.size().boundedTo(primary.size()));
    r.moveTopLeft(primary.topLeft() + QPoint(defaults.WindowSize1x, defaults.WindowSize1y));
    // The default offset can push a nearly screen-sized window over the edge; at the screen's own
    // corner it fits, its size having been bounded above.
    if (!primary.contains(r))
        r.moveTopLeft(primary.topLeft());
    return r;
}

QRect RectangleToStore(Qt::WindowStates states, const FrameGeometries& g)
{
    // A window minimised from maximised is restored to maximised, whose own restore
    // rectangle is the normal one.
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        // normalGeometry excludes the frame, so the margins are added to get the outer rectangle
        // that the settings hold.
        if (g.normalClient.isValid())
            return g.normalClient.marginsAdded(g.margins);
        if (g.lastNormalFrame.isValid())
            return g.lastNormalFrame;
    } else if (states & Qt::WindowMinimized) {
        if (g.lastNormalFrame.isValid())
            return g.lastNormalFrame;
    }
    // Reached by a normal window, and by any other whose normal rectangle is not known yet.
    return g.frame;
}

} // namespace sorvel::gui
