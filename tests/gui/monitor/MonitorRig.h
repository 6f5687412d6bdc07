// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine rig whose host feeds a real monitor window; Qt's events are processed after
// every 10 ms step, so the monitor paints as it would during a reception.

#include <QCoreApplication>
#include <cstdint>
#include <memory>

#include "engine/EngineRig.h"
#include "engine/FakeEngineHost.h"
#include "windows/monitor/CMonitorDlg.h"

namespace sorvel::test {

class MonitorHost : public FakeEngineHost {
  public:
    bool IsMonitorOpen() override { return monitor && monitor->IsOpen(); }
    void OpenMonitor() override
    {
        FakeEngineHost::OpenMonitor();
        if (monitor)
            monitor->Open();
    }
    void ShowWaveform(const double* samples, int count) override
    {
        FakeEngineHost::ShowWaveform(samples, count);
        if (monitor)
            monitor->SetWaveform(samples, count);
    }
    void ShowSpectrum(const int16_t* mag, int firstBin, int endBin) override
    {
        FakeEngineHost::ShowSpectrum(mag, firstBin, endBin);
        if (monitor)
            monitor->SetSpectrum(mag, firstBin, endBin);
    }

    gui::CMonitorDlg* monitor = nullptr;
};

class MonitorRig : public BasicEngineRig<MonitorHost> {
  public:
    MonitorRig()
    {
        monitor = std::make_unique<gui::CMonitorDlg>(*engine, nullptr);
        host.monitor = monitor.get();
        afterStep = [] { QCoreApplication::processEvents(); };
    }
    ~MonitorRig()
    {
        host.monitor = nullptr;
        monitor.reset();
    }

    std::unique_ptr<gui::CMonitorDlg> monitor;
};

} // namespace sorvel::test
