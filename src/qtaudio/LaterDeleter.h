// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Deletes a Qt audio object from the event loop instead of at once: destroying a
// QAudioSink or QAudioSource runs the event loop inside its destructor (Qt 6.4), which would
// deliver other posted callbacks in the middle of whatever destroyed it.

#include <QObject>

namespace sorvel {

struct LaterDeleter {
    void operator()(QObject* object) const
    {
        if (object)
            object->deleteLater();
    }
};

} // namespace sorvel
