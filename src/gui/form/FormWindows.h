// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main form's secondary windows: the recording monitor, the reception history window and
// the voice-record browser, with the buttons and commands that open them. To the engine they
// are its monitor and the history's view.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/HistoryView.h"
#include "engine/MonitorView.h"
#include "form/CommandTable.h"

class QWidget;

namespace sorvel {
class CDtmfEngine;
class Clock;
} // namespace sorvel

namespace sorvel::gui {

class CHistoryDlg;
class CMonitorDlg;

class FormWindows : public sorvel::MonitorView, public sorvel::HistoryView {
  public:
    // The engine is handed these roles at its construction; the windows come with Attach.
    FormWindows(QWidget& form, sorvel::Clock& clock);
    ~FormWindows() override;
    FormWindows(const FormWindows&) = delete;
    FormWindows& operator=(const FormWindows&) = delete;

    // Creates the windows on the engine; until then none is open.
    void Attach(sorvel::CDtmfEngine& engine);

    // The rows of the buttons and the command that open them, for the form's command table.
    std::vector<FormCommand> Commands();

    // MonitorView
    bool IsMonitorOpen() override;
    void OpenMonitor() override;
    void ShowWaveform(const double* samples, int count) override;
    void ShowSpectrum(const int16_t* mag, int firstBin, int endBin) override;
    // HistoryView
    void RefreshHistory() override;

    bool IsHistoryOpen() const;

  private:
    // Button 138 "ﾓﾆﾀ" (Alt+M).
    void OnMonitorButton();
    // Button 147 "履歴" (Alt+H).
    void OnHistoryButton();
    // Menu command 32798 "音声記録の参照".
    void OnVoiceBrowser();

    QWidget& m_form;
    sorvel::Clock& m_clock;
    sorvel::CDtmfEngine* m_engine = nullptr;
    std::unique_ptr<CMonitorDlg> m_pMonitor; // kept for the run, its window only while open
    std::unique_ptr<CHistoryDlg> m_pHistory; // kept for the run, its window only while open
};

} // namespace sorvel::gui
