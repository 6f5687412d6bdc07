// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/monitor/MonitorRenderer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>

#include "windows/monitor/MonitorData.h"
#include "windows/monitor/MonitorGeometry.h"

namespace sorvel::gui {

using namespace monitor;

namespace {

// Every conversion to a pixel truncates toward zero.
int Pixel(double v)
{
    return static_cast<int>(v);
}

int ClampedRow(double y)
{
    // Clamping comes before truncation, so a trace too tall for the zoom range runs flat along the
    // plot's edge.
    return Pixel(std::clamp(y, static_cast<double>(kTraceTop), static_cast<double>(kTraceBottom)));
}

// Column of bin b when the band first .. end - 1 spans the trace width.
class BinColumns {
  public:
    // The end must lie above the first bin, or the division is by zero or the step negative;
    // callers test HasBand first. For the band 20 .. 59 (end 60) the step is 415 / 40 = 10.375,
    // which puts bin 20 at column 15 and bin 24 at 56.5.
    BinColumns(int first, int end) : m_first(first), m_step(kTraceWidth / (end - first)) {}
    double operator()(int bin) const { return bin * m_step + kPlotLeft - m_first * m_step; }

  private:
    int m_first;
    double m_step;
};

bool HasBand(const MonitorData& data)
{
    return data.EndBin() > data.FirstBin();
}

} // namespace

MonitorRenderer::MonitorRenderer(const QFont& labelFont, const AnalysisTables& tables)
    : m_labelFont(labelFont), m_tables(tables)
{
}

void MonitorRenderer::Render(QPainter& painter, const MonitorData& data, bool spectrumTrace) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Both range labels lie below the plot, outside the clip rectangle set further down, so they
    // have to be drawn before it.
    DrawRangeLabel(painter, kWaveLabelX, data.WaveRange());
    DrawPlot(painter);
    const bool spectrumShown = data.ShowsSpectrum() && data.SpectrumValid();
    if (spectrumShown)
        DrawRangeLabel(painter, kSpectrumLabelX, data.SpectrumRange());
    // The rows are clamped to the plot already; the clip also keeps the rasteriser's last
    // pixel of a steep line, and the marks of a band that misses a tone's bin, inside it.
    painter.setClipRect(QRect(QPoint(kPlotLeft, kTraceTop), QPoint(kPlotRight - 1, kTraceBottom)));
    // From here the layers go back to front: marks, waveform, spectrum trace. A mark is a filled
    // bar over the plot's full height and would hide a trace drawn earlier.
    if (spectrumShown)
        DrawBinMarks(painter, data);
    if (data.HasBlock() && data.ShowsWaveform())
        DrawWaveform(painter, data);
    if (spectrumShown && spectrumTrace)
        DrawSpectrum(painter, data);
    painter.restore();
}

void MonitorRenderer::DrawRangeLabel(QPainter& painter, int x, double range) const
{
    // Black on an opaque white box; the trailing blanks cover a longer label left before.
    const QString text = QStringLiteral(" %1      ").arg(static_cast<int>(range));
    const QFontMetrics metrics(m_labelFont);
    const QRect box(x, kLabelRow, metrics.horizontalAdvance(text), metrics.height());
    painter.fillRect(box, Qt::white);
    painter.setFont(m_labelFont);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

void MonitorRenderer::DrawPlot(QPainter& painter)
{
    // A QRect made from two points includes both, while the plot's right and bottom are exclusive,
    // hence the - 1: the last column is 430.
    const QRect plot(QPoint(kPlotLeft, kPlotTop), QPoint(kPlotRight - 1, kPlotBottom - 1));
    painter.fillRect(plot, kPlotColour);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and height;
    // shrinking it by one puts the frame on the outermost pixels of the fill.
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
}

void MonitorRenderer::DrawBinMarks(QPainter& painter, const MonitorData& data) const
{
    if (!HasBand(data))
        return;
    const BinColumns x(data.FirstBin(), data.EndBin());
    const auto mark = [&](int bin) {
        // Both edges are truncated separately, so the marks of neighbouring bins meet without a
        // gap or overlap. With a step of 10.375 and first bin 20, bin 24 runs from 56.5 to 66.875
        // and fills columns 56 to 65.
        const int left = Pixel(x(bin));
        const int right = Pixel(x(bin + 1));
        painter.fillRect(QRect(left, kPlotTop, right - left, kPlotBottom - kPlotTop), kMarkColour);
    };
    for (int i = 0; i < 4; ++i) {
        mark(m_tables.rowBin[i]);
        mark(m_tables.colBin[i]);
    }
}

void MonitorRenderer::DrawWaveform(QPainter& painter, const MonitorData& data)
{
    // 82.5 truncates to row 82, the row a sample of 0 also gets in the trace, so silence lies
    // exactly on the zero line.
    const int zeroRow = Pixel(kWaveZeroRow);
    painter.setPen(QPen(kZeroLineColour, 0));
    painter.drawLine(kPlotRight - 1, zeroRow, kPlotLeft, zeroRow);

    // The trace goes on from where the zero line ended.
    const int n = data.Count();
    // The scale is negative because rows grow downwards. Across, 830 samples advance half a pixel
    // each: the first lands on column 15 and the last on 430.
    const double scale = data.WaveScale();
    QPolygon trace;
    trace.reserve(n + 1);
    trace << QPoint(kPlotLeft, zeroRow);
    for (int i = 0; i < n; ++i)
        trace << QPoint(Pixel(i * kTraceWidth / n + kPlotLeft + 0.5),
                        ClampedRow(data.Waveform(i) * scale + kWaveZeroRow));
    painter.setPen(QPen(kWaveColour, 0));
    painter.drawPolyline(trace);
}

void MonitorRenderer::DrawSpectrum(QPainter& painter, const MonitorData& data)
{
    if (!data.HasBlock() || !HasBand(data))
        return;
    const BinColumns x(data.FirstBin(), data.EndBin());
    // At full range a level of 8192 rises 33.75 pixels from row 150 and lands on row 116.
    const double scale = data.SpectrumScale();
    QPolygon trace;
    trace.reserve(data.EndBin() - data.FirstBin() + 1);
    // The trace climbs from level 0 at the left edge. Its last point stays one bin's width short
    // of the right end of the trace, since the end bin is exclusive.
    trace << QPoint(kPlotLeft, kTraceBottom);
    for (int b = data.FirstBin(); b < data.EndBin(); ++b)
        trace << QPoint(Pixel(x(b)), ClampedRow(data.Level(b) * scale + kSpectrumZeroRow));
    painter.setPen(QPen(kSpectrumColour, 0));
    painter.drawPolyline(trace);
}

} // namespace sorvel::gui
