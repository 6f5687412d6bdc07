#pragma once
// The main form's secondary windows: the recording monitor, the reception history window and
// the voice-record browser, with the buttons and commands that open them and the engine's
// calls that feed them.

#include <cstdint>
#include <memory>

class QWidget;

namespace sorvel {
class CDtmfEngine;
}

namespace sorvel::gui {

class CHistoryDlg;
class CMonitorDlg;

class FormWindows {
  public:
    FormWindows(QWidget& form, sorvel::CDtmfEngine& engine);
    ~FormWindows();
    FormWindows(const FormWindows&) = delete;
    FormWindows& operator=(const FormWindows&) = delete;

    // Button 138 "ﾓﾆﾀ" (Alt+M).
    void OnMonitorButton();
    // Button 147 "履歴" (Alt+H).
    void OnHistoryButton();
    // Menu command 32798 "音声記録の参照".
    void OnVoiceBrowser();

    // The engine's calls.
    bool IsMonitorOpen() const;
    void OpenMonitor();
    void ShowWaveform(const double* samples, int count);
    void ShowSpectrum(const int16_t* mag, int firstBin, int endBin);
    void RefreshHistory();

    bool IsHistoryOpen() const;

  private:
    QWidget& m_form;
    sorvel::CDtmfEngine& m_engine;
    std::unique_ptr<CMonitorDlg> m_pMonitor; // kept for the run, its window only while open
    std::unique_ptr<CHistoryDlg> m_pHistory; // kept for the run, its window only while open
};

} // namespace sorvel::gui
