// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A done callback delivered as a posted event on the user-interface thread (the thread of the
// application object), as a window message would arrive. Posts not yet delivered when this
// object goes are dropped.

#include "sound/WaveDevice.h"

#include <memory>

namespace sorvel {

class QueuedDone {
  public:
    explicit QueuedDone(WaveDoneCallback callback);
    ~QueuedDone() = default;
    QueuedDone(const QueuedDone&) = delete;
    QueuedDone& operator=(const QueuedDone&) = delete;

    void Post();

  private:
    // Held by the posts only weakly; a delivery keeps it alive while the callback runs, so
    // the callback may destroy the stream that owns this object.
    std::shared_ptr<const WaveDoneCallback> m_callback;
};

} // namespace sorvel
