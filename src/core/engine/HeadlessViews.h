// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The status panel and the monitor of an engine that runs without windows: nothing shows
// them, and the monitor is never open.

#include "engine/MonitorView.h"
#include "engine/StatusPanelView.h"

namespace sorvel {

class HeadlessStatusPanel : public StatusPanelView {
  public:
    void DrawLamp(Lamp, LampColour) override {}
    void SetStatusText(const std::string&) override {}
};

class HeadlessMonitor : public MonitorView {
  public:
    bool IsMonitorOpen() override { return false; }
    void OpenMonitor() override {}
    void ShowWaveform(const double*, int) override {}
    void ShowSpectrum(const int16_t*, int, int) override {}
};

} // namespace sorvel
