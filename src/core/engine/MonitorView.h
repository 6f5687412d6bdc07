// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recording monitor, which the reception opens when its data is wanted and feeds with
// every analysed block.

#include <cstdint>

namespace sorvel {

class MonitorView {
  public:
    virtual ~MonitorView() = default;
    virtual bool IsMonitorOpen() = 0;
    virtual void OpenMonitor() = 0;
    // The block's samples as taken (every second one, not windowed).
    virtual void ShowWaveform(const double* samples, int count) = 0;
    // All magnitude bins; the band to show is bins firstBin .. endBin - 1.
    virtual void ShowSpectrum(const int16_t* mag, int firstBin, int endBin) = 0;
};

} // namespace sorvel
