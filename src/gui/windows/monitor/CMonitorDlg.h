// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recording monitor (dialog 104, "録音モニタ"): a modeless window beside the main form
// that shows the block the detection is analysing, its waveform and its DTMF-band spectrum.
// The form creates it once and keeps it for the run; its window is there only while open.
// The detection's hand-over only copies the data and asks for a repaint, so a fast
// reception never waits for the drawing: at most one paint per frame draws the newest block.

#include <QDialog>
#include <QTimer>
#include <cstdint>

#include "windows/monitor/MonitorData.h"
#include "windows/monitor/MonitorRenderer.h"

class QPushButton;

namespace sorvel {
class CDtmfEngine;
}

namespace sorvel::gui {

class CMonitorDlg : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kDialogId = 104;
    static constexpr int kAnalysisButtonId = 139;
    static constexpr int kCloseButtonId = 1;
    static constexpr int kRedrawTimerId = 123;
    static constexpr int kRedrawDelayMs = 10;

    // Closing the window lifts the engine's analysis prohibition; the destructor leaves the
    // engine alone, so the engine may go first.
    CMonitorDlg(CDtmfEngine& engine, QWidget* owner);
    ~CMonitorDlg() override;

    bool IsOpen() const { return m_bOpen; }
    // Opens the window below the owner's form, in waveform mode; nothing when already open.
    void Open();
    // Closes the window: the prohibition of analysis is lifted, the held block released.
    void Close();

    // The detection's hand-over (see MonitorData); held even while closed.
    void SetWaveform(const double* samples, int count);
    void SetSpectrum(const int16_t* mag, int firstBin, int endBin);

    const MonitorData& Data() const { return m_data; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // Escape and the title bar's close button close the monitor like "閉じる".
    void reject() override;

  private:
    void CreateControls();
    void OnMouse(QMouseEvent* event);
    void OnAnalysisButton();
    void UpdateAnalysisCaption();
    // Both layers again (labels, plot, waveform and the held spectrum).
    void RedrawAll();
    void RequestPaint();

    CDtmfEngine& m_engine;
    MonitorData m_data;
    MonitorRenderer m_renderer;
    QPushButton* m_analysisButton = nullptr;
    QTimer m_redrawTimer; // timer 123: redraw after creation and after a paint of the system's
    bool m_bOpen = false;
    bool m_bSpectrumTrace = false; // the spectrum trace is drawn over the waveform
    bool m_bOwnPaint = false;      // the next paint is one this window asked for
};

} // namespace sorvel::gui
