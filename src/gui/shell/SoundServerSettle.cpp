// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoundServerSettle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

namespace sorvel::gui {

void LetSoundServerSettle(WaveDevices& devices, int settleMs)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int ms = devices.CloseForExit(settleMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (ms <= 0)
        return;
    // Events processed by hand rather than by a QEventLoop, which would return at once when
    // the application is already quitting (the logout's quit, aboutToQuit). No user input:
    // the form is torn down and must not start anything again.
    bool elapsed = false;
    QTimer::singleShot(ms, [&elapsed] { elapsed = true; });
    while (!elapsed)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace sorvel::gui
