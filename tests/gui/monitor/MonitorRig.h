#pragma once
// An engine on the simulated sound devices whose host feeds a real monitor window, and a
// virtual clock that moves devices, host clocks and due timers in 10 ms steps; Qt's events
// are processed after every step, so the monitor paints as it would during a reception.

#include <QCoreApplication>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/CDtmfEngine.h"
#include "engine/FakeEngineHost.h"
#include "shell/Settings.h"
#include "sound/SimulatedWaveDevices.h"
#include "windows/monitor/CMonitorDlg.h"

namespace sorvel::test {

class MonitorHost : public FakeEngineHost {
  public:
    bool IsMonitorOpen() override { return monitor->IsOpen(); }
    void OpenMonitor() override
    {
        FakeEngineHost::OpenMonitor();
        monitor->Open();
    }
    void ShowWaveform(const double* samples, int count) override
    {
        FakeEngineHost::ShowWaveform(samples, count);
        monitor->SetWaveform(samples, count);
    }
    void ShowSpectrum(const int16_t* mag, int firstBin, int lastBin) override
    {
        FakeEngineHost::ShowSpectrum(mag, firstBin, lastBin);
        monitor->SetSpectrum(mag, firstBin, lastBin);
    }

    gui::CMonitorDlg* monitor = nullptr;
};

class MonitorRig {
  public:
    MonitorRig()
    {
        g_settings = Settings{};
        SetWaveDevices(&sim);
        engine = std::make_unique<CDtmfEngine>(host);
        monitor = std::make_unique<gui::CMonitorDlg>(*engine, nullptr);
        host.monitor = monitor.get();
        engine->OnInitialUpdate();
        RunMs(40);
    }
    ~MonitorRig()
    {
        monitor.reset();
        engine.reset();
        SetWaveDevices(nullptr);
    }
    MonitorRig(const MonitorRig&) = delete;
    MonitorRig& operator=(const MonitorRig&) = delete;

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

    static constexpr uint64_t kStepMs = 10;

    SimulatedWaveDevices sim;
    MonitorHost host;
    std::unique_ptr<CDtmfEngine> engine;
    std::unique_ptr<gui::CMonitorDlg> monitor;

  private:
    void Step()
    {
        sim.AdvanceMs(kStepMs);
        host.tick += kStepMs;
        const auto due = host.due; // a tick may start or kill timers
        for (const auto& [id, when] : due) {
            auto it = host.due.find(id);
            if (it == host.due.end() || static_cast<int32_t>(host.tick - it->second) < 0)
                continue;
            it->second += static_cast<uint32_t>(host.timers[id]);
            engine->OnTimer(id);
        }
        QCoreApplication::processEvents();
    }
};

} // namespace sorvel::test
