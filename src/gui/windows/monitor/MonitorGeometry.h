// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the monitor draws, in client pixels: the plot, the rows of its two scales and the
// range labels below it.

namespace sorvel::gui::monitor {

// The plot rectangle, right and bottom exclusive.
constexpr int kPlotLeft = 15;
constexpr int kPlotTop = 15;
constexpr int kPlotRight = 431;
constexpr int kPlotBottom = 151;

constexpr int kTraceTop = 15;     // a trace is clamped to these rows
constexpr int kTraceBottom = 150; // (also the band where a click zooms)
constexpr double kTraceWidth = 415.0;

constexpr double kWaveHalfHeight = 67.5; // pixels from the zero line to full range
constexpr double kWaveZeroRow = 82.5;
constexpr double kSpectrumHeight = 135.0; // pixels from level 0 to full range
constexpr double kSpectrumZeroRow = 150.0;

constexpr int kLabelRow = 153;
constexpr int kWaveLabelX = 40;
constexpr int kSpectrumLabelX = 200;

} // namespace sorvel::gui::monitor
