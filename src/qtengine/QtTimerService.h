// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine's timers as Qt timers on the event loop of the thread that starts them. Each
// tick goes to the handler, which a host points at CDtmfEngine::OnTimer once its engine
// exists; ticks before that, or with no handler, are dropped.

#include <functional>
#include <map>
#include <memory>

#include "engine/EngineTimers.h"

class QTimer;

namespace sorvel {

class QtTimerService : public EngineTimers {
  public:
    using TickHandler = std::function<void(int id)>;

    QtTimerService();
    ~QtTimerService() override;
    QtTimerService(const QtTimerService&) = delete;
    QtTimerService& operator=(const QtTimerService&) = delete;

    void SetTickHandler(TickHandler onTick) { m_onTick = std::move(onTick); }

    void StartTimer(int id, int periodMs) override;
    void KillTimer(int id) override;
    bool IsRunning(int id) const;

  private:
    std::map<int, std::unique_ptr<QTimer>> m_timers;
    TickHandler m_onTick;
};

} // namespace sorvel
