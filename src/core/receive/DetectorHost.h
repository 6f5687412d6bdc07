// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the detector needs from its owner: the millisecond tick for the clipping watch, the
// receive-status redraw, and the recording monitor's two displays.

#include <cstdint>

namespace sorvel {

class DetectorHost {
  public:
    virtual ~DetectorHost() = default;

    // Milliseconds of a monotonic clock (wraps at 32 bits).
    virtual uint32_t TickCount() = 0;

    // Redraws the receive status; recompute: the buffer percentage too.
    virtual void UpdateReceiveStatus(bool recompute) = 0;

    // The block's samples as taken (every second one, not windowed).
    virtual void ShowWaveform(const double* samples, int count) = 0;

    // All magnitude bins; the band to show is bins firstBin .. endBin - 1.
    virtual void ShowSpectrum(const int16_t* mag, int firstBin, int endBin) = 0;
};

} // namespace sorvel
