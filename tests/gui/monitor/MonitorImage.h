// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The monitor's drawing as an image for pixel checks, blocks handed over by the real
// detection from test signals, and the pixel columns of the detection's band.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <cstdint>
#include <vector>

#include "receive/CDtmfDetector.h"
#include "res/DialogUnits.h"
#include "windows/monitor/MonitorData.h"
#include "windows/monitor/MonitorRenderer.h"

namespace sorvel::test {

// Not a colour the monitor draws, so any pixel of this colour was left alone.
inline const QColor kUntouched{200, 200, 200};

// The detector's tables, shared by the renderer and the detection of these tests.
inline const AnalysisTables& MonitorTables()
{
    static const AnalysisTables tables;
    return tables;
}

inline QImage RenderMonitor(const gui::MonitorData& data, bool spectrumTrace = true)
{
    QImage image(446, 200, QImage::Format_RGB32);
    image.fill(kUntouched);
    QPainter painter(&image);
    gui::MonitorRenderer(gui::DialogFont(), MonitorTables()).Render(painter, data, spectrumTrace);
    return image;
}

inline QColor At(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

inline int CountColour(const QImage& image, const QRect& area, const QColor& colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

// Left pixel column of bin b when the detection's band 26 .. 96 spans the 415-pixel trace.
inline int BandColumn(int bin)
{
    return static_cast<int>((bin - 26) * (415.0 / 71.0) + 15.0);
}

// Hands the blocks the detection analyses to monitor data, as the engine does.
class DetectionFeed : public DetectorHost {
  public:
    explicit DetectionFeed(gui::MonitorData& data) : m_data(data), m_detector(*this, MonitorTables())
    {
        m_detector.m_bMonitor = true;
    }

    // The detection's step on the first 512 samples of the signal.
    void Analyse(std::vector<int16_t> samples)
    {
        samples.resize(kBlockSamples);
        int16_t mag[kMagnitudeBins] = {};
        m_detector.ComputeSpectrum(samples.data(), kBlockSamples, 0, mag);
    }

    uint32_t TickCount() override { return 0; }
    void UpdateReceiveStatus(bool) override {}
    void ShowWaveform(const double* samples, int count) override { m_data.ShowWaveform(samples, count); }
    void ShowSpectrum(const int16_t* mag, int firstBin, int endBin) override
    {
        m_data.ShowSpectrum(mag, firstBin, endBin);
    }

  private:
    gui::MonitorData& m_data;
    CDtmfDetector m_detector;
};

} // namespace sorvel::test
