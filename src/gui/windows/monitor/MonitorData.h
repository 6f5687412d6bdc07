// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the recording monitor shows, copied from the detection at every analysed block: n
// waveform values followed by n/2 spectrum levels in one buffer, the band of bins the levels
// cover, the display mode and the two zoom ranges. No drawing here.

#include <cstdint>
#include <vector>

namespace sorvel::gui {

enum class MonitorMode : int16_t {
    kWaveform = 0, // waveform only
    kBoth = 1,     // waveform and spectrum
    kSpectrum = 2, // spectrum only
};

class MonitorData {
  public:
    static constexpr double kFullRange = 32767.0;
    static constexpr double kWaveMinRange = 100.0;    // no halving at or below
    static constexpr double kSpectrumMinRange = 80.0; // the same for the spectrum
    static constexpr double kDoublingLimit = 16383.0; // from here a zoom out goes to full range

    // The block's samples (doubles in the 16-bit range). A block of another length than the
    // held one replaces the buffer and drops the held spectrum.
    void ShowWaveform(const double* samples, int count);
    // levels holds at least n/2 values (one per bin); the band is bins firstBin .. endBin - 1.
    // Ignored before the first block; in waveform-only mode it only drops the held spectrum.
    void ShowSpectrum(const int16_t* levels, int firstBin, int endBin);

    // The mouse: in the plot band, zoom in (left) or out (right) the scales the mode shows.
    void ZoomIn();
    void ZoomOut();
    // Ctrl+Shift click outside the band: waveform -> both -> spectrum -> waveform.
    void StepMode();

    // Opening the window: waveform mode, no spectrum. The zoom ranges stay for the run.
    void ResetForOpening();
    // The window went away: the buffer is released.
    void Release();

    int Count() const { return m_n; }
    bool HasBlock() const { return m_n > 0; }
    int16_t Waveform(int i) const { return m_buffer[static_cast<std::size_t>(i)]; }
    int16_t Level(int bin) const { return m_buffer[static_cast<std::size_t>(m_n + bin)]; }
    bool SpectrumValid() const { return m_bSpectrumValid; }
    int FirstBin() const { return m_nFirstBin; }
    int EndBin() const { return m_nEndBin; }

    MonitorMode Mode() const { return m_nMode; }
    bool ShowsWaveform() const { return m_nMode != MonitorMode::kSpectrum; }
    bool ShowsSpectrum() const { return m_nMode != MonitorMode::kWaveform; }

    double WaveRange() const { return m_dWaveRange; }
    double SpectrumRange() const { return m_dSpectrumRange; }
    double WaveScale() const;     // pixels per sample unit (negative: up is positive)
    double SpectrumScale() const; // pixels per level unit

  private:
    std::vector<int16_t> m_buffer; // n waveform values, then n/2 levels
    int m_n = 0;
    double m_dWaveRange = kFullRange;
    double m_dSpectrumRange = kFullRange;
    bool m_bSpectrumValid = false;
    MonitorMode m_nMode = MonitorMode::kWaveform;
    int m_nFirstBin = 0;
    int m_nEndBin = 0;
};

} // namespace sorvel::gui
