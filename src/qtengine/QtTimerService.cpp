// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtengine/QtTimerService.h"

#include <QTimer>

namespace sorvel {

// Keeps one QTimer per id, made at its first start and reused afterwards; a tick goes to the
// handler set at that moment.
QtTimerService::QtTimerService() = default;
// Defined here because deleting the timers needs the complete QTimer type.
QtTimerService::~QtTimerService() = default;

void QtTimerService::StartTimer(int id, int periodMs)
{
    auto& timer = m_timers[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, [this, id] {
            if (m_onTick)
                m_onTick(id);
        });
    }
    // On a running timer this begins a new period.
    timer->start(periodMs);
}

void QtTimerService::KillTimer(int id)
{
    if (auto it = m_timers.find(id); it != m_timers.end())
        it->second->stop();
}

bool QtTimerService::IsRunning(int id) const
{
    const auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive();
}

} // namespace sorvel
