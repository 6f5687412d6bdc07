// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws the recording monitor from its data into any painter (the dialog, or an image in
// tests): the range labels, the navy plot with the blue marks of the eight DTMF bins, the
// blue zero line and white waveform, and the light-yellow spectrum trace.

#include <QColor>
#include <QFont>

#include "receive/AnalysisTables.h"

class QPainter;

namespace sorvel::gui {

class MonitorData;

class MonitorRenderer {
  public:
    static constexpr QColor kPlotColour{0, 0, 128};
    static constexpr QColor kMarkColour{0, 0, 255};
    static constexpr QColor kZeroLineColour{0, 0, 255};
    static constexpr QColor kWaveColour{255, 255, 255};
    static constexpr QColor kSpectrumColour{255, 255, 192};

    // The bins are marked where the tables put the tones; the tables must outlive the renderer.
    MonitorRenderer(const QFont& labelFont, const AnalysisTables& tables);

    // The waveform layer (its label, the plot, the bin marks, the zero line and the waveform);
    // then, with spectrumTrace, the spectrum trace over it. The spectrum's label is drawn
    // whenever the mode shows a spectrum that is held, since it stays on screen between blocks.
    void Render(QPainter& painter, const MonitorData& data, bool spectrumTrace) const;

  private:
    void DrawRangeLabel(QPainter& painter, int x, double range) const;
    static void DrawPlot(QPainter& painter);
    void DrawBinMarks(QPainter& painter, const MonitorData& data) const;
    static void DrawWaveform(QPainter& painter, const MonitorData& data);
    static void DrawSpectrum(QPainter& painter, const MonitorData& data);

    QFont m_labelFont;
    const AnalysisTables& m_tables;
};

} // namespace sorvel::gui
