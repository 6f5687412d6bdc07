// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Periodic timers by id. Whoever implements them delivers each tick to CDtmfEngine::OnTimer.

namespace sorvel {

class EngineTimers {
  public:
    virtual ~EngineTimers() = default;
    // Starts the timer, or restarts it with the new period when it runs.
    virtual void StartTimer(int id, int periodMs) = 0;
    virtual void KillTimer(int id) = 0; // nothing when it does not run
};

} // namespace sorvel
