// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtaudio/QueuedDone.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace sorvel {

// Posts the callback to the application's event loop through weak references, so that a delivery
// still queued when the owner is gone finds nothing to run.
QueuedDone::QueuedDone(WaveDoneCallback callback)
    : m_callback(std::make_shared<const WaveDoneCallback>(std::move(callback)))
{
}

void QueuedDone::Post()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no receiver to queue the call on.
    if (!app || !*m_callback)
        return;
    std::weak_ptr<const WaveDoneCallback> weak = m_callback;
    QMetaObject::invokeMethod(
        app,
        [weak] {
            if (std::shared_ptr<const WaveDoneCallback> callback = weak.lock())
                (*callback)();
        },
        Qt::QueuedConnection);
}

} // namespace sorvel
