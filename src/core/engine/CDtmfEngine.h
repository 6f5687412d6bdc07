// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine of the main form, without any user interface: sending, reception, wave-file
// analysis, the reception history and the status panel's state. The form owns one, forwards
// its commands, timer ticks and paint requests to it, and hands in the roles it plays.
//
// Before the host goes away call Teardown(), which deletes the temporary voice records
// (possibly showing messages); the destructor itself never calls the host.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/EngineRoles.h"
#include "engine/EngineServices.h"
#include "engine/EngineState.h"
#include "engine/FileAnalysis.h"
#include "engine/ReceiveCycle.h"
#include "engine/SendSequencer.h"
#include "engine/StatusPanelState.h"
#include "log/LogHost.h"
#include "log/ReceptionLog.h"
#include "log/VoiceRecorder.h"
#include "receive/AnalysisHost.h"
#include "receive/AnalysisTables.h"
#include "receive/CAnalysisPass.h"
#include "shell/Settings.h"
#include "sound/WaveNotify.h"

namespace sorvel {

class CDtmfEngine : private WaveNotify, private AnalysisHost, private LogHost, private EngineServices {
  public:
    using RemoveFileFn = std::function<bool(const std::string& path)>;

    // Takes the working copy of the settings from g_settings.
    explicit CDtmfEngine(const EngineRoles& roles);
    ~CDtmfEngine() override;
    CDtmfEngine(const CDtmfEngine&) = delete;
    CDtmfEngine& operator=(const CDtmfEngine&) = delete;

    // The form's initial update: the status panel is enabled and timer 1 started.
    void OnInitialUpdate();
    // A tick of timer 1, 500 or 501.
    void OnTimer(int id);
    // Redraws the whole status panel (paint, move).
    void DrawStatusPanel() override;

    // Commands of the main form.
    void OnSendButton();
    void OnDirectButton();
    void KeyTone(char ch);
    void SendCode(const std::string& code);
    void StartReceive();
    void StopReceive() override;
    void StartFileAnalysis(const std::string& path);
    void StopFileAnalysis() override;
    void DeleteFirstEntry();
    void ClearHistory(ReceptionLog::DeleteFailures failures = ReceptionLog::DeleteFailures::kReported);
    // The settings dialog was accepted: working copy and g_settings take its values.
    void AcceptSettings(const Settings& accepted);
    // The working copy exactly as given, outside the dialog's ranges too: for tests of how
    // the engine copes with values no profile can bring in any more.
    void SetWorkingCopy(const WorkingSettings& working);
    // Form teardown: history cleared with its temporary records, sound object destroyed.
    void Teardown();

    // The form's exchange, for the form's own commands: controls into the members (m_strCode
    // included), members into the controls.
    void ReadForm();
    void RefreshForm() override;

    // Whether the settings and wave-file-analysis commands are enabled.
    bool CanChangeSettings() const;
    bool CanAnalyseFile() const { return CanChangeSettings(); }

    // The monitor's flags: its data is wanted, analysis is switched off.
    void SetMonitorWanted(bool wanted) { m_pass.m_detector.m_bMonitor = wanted; }
    bool MonitorWanted() const { return m_pass.m_detector.m_bMonitor; }
    void SetNoAnalysis(bool off) { m_pass.m_detector.m_bNoAnalysis = off; }
    bool NoAnalysis() const { return m_pass.m_detector.m_bNoAnalysis; }

    // How voice records are deleted (tests inject failures); std::remove by default.
    void SetFileRemover(RemoveFileFn remove) { m_removeFile = std::move(remove); }

    uint16_t Mode() const { return m_state.m_wMode; }
    const std::string& Code() const { return m_pass.m_strCode; }
    void SetCode(const std::string& code) { m_pass.m_strCode = code; }
    const EngineState& State() const { return m_state; }
    const WorkingSettings& WorkingCopy() const { return m_state.m_settings; }
    const CAnalysisPass& Pass() const { return m_pass; }
    // What the detector reads: the monitor marks the tone bins from it.
    const AnalysisTables& Tables() const { return m_tables; }
    const StatusPanelState& Panel() const { return m_panel; }
    const VoiceRecorder& Voice() const { return m_voice; }
    const SendSequencer& Sequencer() const { return m_send; }
    const HistoryList& History() const { return m_log.History(); }
    HistoryList& History() { return m_log.History(); }
    uint32_t PendingSamples() const;

  private:
    // WaveNotify
    void OnWaveOutDone(CWaveIO& wave) override;
    void OnWaveInData(CWaveIO& wave) override;

    // AnalysisHost
    uint32_t TickCount() override;
    void UpdateReceiveStatus(bool recompute) override;
    void ShowWaveform(const double* samples, int count) override;
    void ShowSpectrum(const int16_t* mag, int firstBin, int endBin) override;
    int64_t CalendarTime() override;
    void RegisterReceivedCode(const std::string& code, int64_t timeCode) override;
    void SelectMatchingEntry(const std::string& code) override;
    void BlockAnalysing() override;

    // LogHost
    int16_t FindCode(const std::string& code) override;
    std::string ListLineText(int index) override;
    int SelectedListLine() override;
    void SelectListLine(int index) override;
    void SetSelectedTitle(const std::string& title) override;
    void RefreshHistory() override;
    void ReportDeleteFailure() override;
    void ReportVoiceRecordFailure(const std::string& text) override;
    bool RemoveFile(const std::string& path) override;
    std::string StartupDirectory() override;
    std::tm LocalTime(std::time_t t) override;

    // EngineServices
    void ReportSoundError(int code) override;
    void RegisterReceivedCode(const std::string& code) override;
    void ClearCodeForReception() override;

    void ApplyWorkingSettings();
    PanelFigures Figures();

    EngineRoles m_roles;
    EngineState m_state;
    AnalysisTables m_tables;
    CAnalysisPass m_pass;
    VoiceRecorder m_voice;
    ReceptionLog m_log;
    StatusPanelState m_panel;
    SendSequencer m_send;
    ReceiveCycle m_receive;
    FileAnalysis m_file;
    RemoveFileFn m_removeFile;
};

} // namespace sorvel
