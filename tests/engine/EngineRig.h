// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An engine on simulated sound devices with a fake host, and a virtual clock that moves
// both: in 10 ms steps the devices play and record and deliver their callbacks, the host's
// tick count and calendar time advance, and every timer that falls due ticks the engine.
// Window tests give it a host of their own and run Qt's events after every step.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/CDtmfEngine.h"
#include "engine/FakeEngineHost.h"
#include "log/VoiceRecorder.h"
#include "shell/Settings.h"
#include "sound/SimulatedWaveDevices.h"

namespace sorvel::test {

template <typename Host = FakeEngineHost> class BasicEngineRig {
  public:
    explicit BasicEngineRig(const Settings& settings = Settings{})
    {
        g_settings = settings;
        g_nVoiceFiles = 0;
        SetWaveDevices(&sim);
        engine = std::make_unique<CDtmfEngine>(host.Roles());
        engine->OnInitialUpdate();
        RunMs(40); // timer 1 draws the panel
    }
    ~BasicEngineRig()
    {
        engine.reset();
        SetWaveDevices(nullptr);
    }
    BasicEngineRig(const BasicEngineRig&) = delete;
    BasicEngineRig& operator=(const BasicEngineRig&) = delete;

    void RunMs(uint64_t ms)
    {
        for (uint64_t done = 0; done < ms; done += kStepMs)
            Step();
    }

    // Runs until done() holds, at most limitMs; whether it held.
    bool RunUntil(const std::function<bool()>& done, uint64_t limitMs)
    {
        for (uint64_t t = 0; t < limitMs; t += kStepMs) {
            if (done())
                return true;
            Step();
        }
        return done();
    }

    // A user-interface thread that is blocked: the devices go on, no timer ticks.
    bool holdTimers = false;
    // Runs after every step (a window test processes Qt's events here).
    std::function<void()> afterStep;

    static constexpr uint64_t kStepMs = 10;

    SimulatedWaveDevices sim;
    Host host;
    std::unique_ptr<CDtmfEngine> engine;

  private:
    void Step()
    {
        sim.AdvanceMs(kStepMs);
        m_elapsedMs += kStepMs;
        host.tick += kStepMs;
        host.now = kStartTime + static_cast<std::time_t>(m_elapsedMs / 1000);
        if (holdTimers) {
            for (auto& entry : host.due)
                entry.second = host.tick + static_cast<uint32_t>(host.timers[entry.first]);
        } else {
            TickDueTimers();
        }
        if (afterStep)
            afterStep();
    }

    void TickDueTimers()
    {
        const auto due = host.due; // a tick may start or kill timers
        for (const auto& [id, when] : due) {
            auto it = host.due.find(id);
            if (it == host.due.end() || static_cast<int32_t>(host.tick - it->second) < 0)
                continue;
            it->second += static_cast<uint32_t>(host.timers[id]);
            engine->OnTimer(id);
        }
    }

    static constexpr std::time_t kStartTime = 1703419200; // 2023-12-24 12:00:00 UTC
    uint64_t m_elapsedMs = 0;
};

using EngineRig = BasicEngineRig<>;

} // namespace sorvel::test
