// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrameRectangle.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace sorvel::gui {
namespace {

int16_t Clamp16(int value)
{
    return static_cast<int16_t>(
        std::clamp<int>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

} // namespace

QRect RememberedFrameRect(const Settings& settings)
{
    return QRect(
        QPoint(settings.WindowSize1x, settings.WindowSize1y),
        QSize(settings.WindowSize2x - settings.WindowSize1x, settings.WindowSize2y - settings.WindowSize1y));
}

void StoreFrameRect(Settings& settings, const QRect& frame)
{
    settings.WindowSize1x = Clamp16(frame.x());
    settings.WindowSize1y = Clamp16(frame.y());
    settings.WindowSize2x = Clamp16(frame.x() + frame.width());
    settings.WindowSize2y = Clamp16(frame.y() + frame.height());
}

QRect RectangleToStore(Qt::WindowStates states, const FrameGeometries& g)
{
    // A window minimised from maximised is restored to maximised, whose own restore
    // rectangle is the normal one.
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        if (g.normalClient.isValid())
            return g.normalClient.marginsAdded(g.margins);
        if (g.lastNormalFrame.isValid())
            return g.lastNormalFrame;
    } else if (states & Qt::WindowMinimized) {
        if (g.lastNormalFrame.isValid())
            return g.lastNormalFrame;
    }
    return g.frame;
}

} // namespace sorvel::gui
