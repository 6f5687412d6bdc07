// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/CDtmfEngine.h"

#include <cstdio>

#include "engine/EngineFlags.h"
#include "engine/EngineMessages.h"
#include "engine/PendingSamples.h"
#include "engine/SoundErrors.h"
#include "log/LogMessages.h"

namespace sorvel {

// Joins sending, reception, file analysis, the log and the status panel into one engine around a
// shared m_state, and passes calls between them and the outside roles. The parts receive the
// engine itself as their host, so their callbacks come back here and go on to the book, form,
// history, monitor or clock. The bits of m_state.m_wMode steer the flow: MODE_FILE decides whether
// timer ticks and finished playback belong to the file run or to the other parts. Codes are passed
// to the log together with the pass's code mark. Settings must be stored in m_state first and then
// copied into the pass.
CDtmfEngine::CDtmfEngine(const EngineRoles& roles)
    : m_roles(roles), m_pass(static_cast<AnalysisHost&>(*this), m_tables),
      m_voice(static_cast<LogHost&>(*this)), m_log(static_cast<LogHost&>(*this), m_voice),
      m_panel(roles.panel, m_state.m_strStatus), m_send(m_state, *this, *this),
      m_receive(m_state, roles, *this, m_pass, m_voice, *this),
      m_file(m_state, roles, *this, m_pass, m_voice, *this),
      m_removeFile([](const std::string& path) { return std::remove(path.c_str()) == 0; })
{
    m_state.m_settings = WorkingSettings::FromSettings(g_settings);
    ApplyWorkingSettings();
}

CDtmfEngine::~CDtmfEngine() = default;

// Reads nothing but m_state.m_settings, so new settings have to be stored there beforehand; the
// constructor, AcceptSettings and SetWorkingCopy all keep to that order.
void CDtmfEngine::ApplyWorkingSettings()
{
    // The pass and its detector keep their own copies of the derived values.
    m_pass.m_nTrigger = m_state.m_settings.m_nTrigger;
    m_pass.m_detector.m_lBlankSamples = m_state.m_settings.m_lBlankSamples;
    m_pass.m_detector.SetAnalysisMode(m_state.m_settings.Analize_Mode);
}

// Unlike SetWorkingCopy, this also stores the settings in the global g_settings and replaces the
// global AnalysisParams with the set for the accepted mode.
void CDtmfEngine::AcceptSettings(const Settings& accepted)
{
    m_state.m_settings = WorkingSettings::FromSettings(accepted);
    StoreAcceptedSettings(accepted, g_settings);
    AnalysisParams = AnalysisParamsForMode(accepted.Analize_Mode);
    ApplyWorkingSettings();
}

// Changes this engine's copy and the pass only; g_settings and AnalysisParams stay as they were.
void CDtmfEngine::SetWorkingCopy(const WorkingSettings& working)
{
    m_state.m_settings = working;
    ApplyWorkingSettings();
}

// Playing, receiving or a busy analysis each refuse a change; MODE_DIRECT alone does not.
bool CDtmfEngine::CanChangeSettings() const
{
    return !(m_state.m_wMode & (MODE_PLAY | MODE_RECEIVE | MODE_BUSY));
}

uint32_t CDtmfEngine::PendingSamples() const
{
    // The qualifier is needed: inside the class the member of the same name hides the free
    // function.
    return sorvel::PendingSamples(m_pass.m_lWritePos, m_pass.m_lAnaPos, m_pass.m_lRingLen);
}

// The panel timer serves for one delayed drawing, as OnTimer stops it at its first tick.
void CDtmfEngine::OnInitialUpdate()
{
    m_roles.timers.StartTimer(kPanelTimer, kPanelTimerMs);
    m_panel.EnablePanel();
}

void CDtmfEngine::OnTimer(int id)
{
    const uint16_t mode = m_state.m_wMode;
    // MODE_BUSY counts as running too, so ticks still reach their part when MODE_RECEIVE is clear.
    // With MODE_RECEIVE and MODE_FILE both set, a file tick is handled while a receive tick stops
    // its own timer.
    const bool running = mode & (MODE_RECEIVE | MODE_BUSY);
    switch (id) {
    case kPanelTimer:
        m_roles.timers.KillTimer(kPanelTimer);
        DrawStatusPanel();
        break;
    case kReceiveTimer:
        // Each tick timer stops itself once its own run is over, also when the other run
        // has started meanwhile.
        if (running && !(mode & MODE_FILE))
            m_receive.ReceiveTick();
        else
            m_roles.timers.KillTimer(kReceiveTimer);
        break;
    case kFileTimer:
        if (running && (mode & MODE_FILE))
            m_file.FileAnalysisTick();
        else
            m_roles.timers.KillTimer(kFileTimer);
        break;
    default: break;
    }
}

PanelFigures CDtmfEngine::Figures()
{
    PanelFigures f;
    f.wMode = m_state.m_wMode;
    f.lWritePos = m_pass.m_lWritePos;
    f.lPending = PendingSamples();
    f.lRingLen = m_pass.m_lRingLen;
    // A file run has its own cycle length in seconds; otherwise the receive setting applies.
    f.nCycleSec = (m_state.m_wMode & MODE_FILE) ? m_state.m_nFileSec : m_state.m_settings.Receive_Cycle;
    f.dwNow = m_roles.clock.TickCount();
    f.dwClipTick = m_pass.m_detector.m_dwClipTick;
    return f;
}

void CDtmfEngine::DrawStatusPanel()
{
    m_panel.DrawStatusPanel(Figures());
}

void CDtmfEngine::UpdateReceiveStatus(bool recompute)
{
    m_panel.UpdateReceiveStatus(recompute, Figures());
}

void CDtmfEngine::ReportVoiceRecordFailure(const std::string& text)
{
    m_roles.form.ShowNote(text); // never a modal box: the reception runs on
}

void CDtmfEngine::ReportSoundError(int code)
{
    m_roles.form.ShowMessage(SoundErrorText(code), kErrorCaption, MessageButtons::kOk, MessageOwner::kView);
}

void CDtmfEngine::ReadForm()
{
    // Starts from the current strings, so a field the form does not write keeps its value when all
    // three are moved back.
    FormData form{m_pass.m_strCode, m_state.m_strSelTitle, m_state.m_strStatus};
    m_roles.form.ReadForm(form);
    m_pass.m_strCode = std::move(form.m_strCode);
    m_state.m_strSelTitle = std::move(form.m_strSelTitle);
    m_state.m_strStatus = std::move(form.m_strStatus);
}

void CDtmfEngine::RefreshForm()
{
    m_roles.form.RefreshForm(FormData{m_pass.m_strCode, m_state.m_strSelTitle, m_state.m_strStatus});
}

void CDtmfEngine::ClearCodeForReception()
{
    // Read first because RefreshForm writes all three strings: without this, a status text edited
    // in the form would be replaced by the older stored one.
    ReadForm();
    m_pass.m_strCode.clear();
    m_state.m_strSelTitle.clear();
    m_roles.book.SelectListLine(-1);
    RefreshForm();
}

// --- commands

void CDtmfEngine::OnSendButton()
{
    if (m_state.m_wMode & MODE_RECEIVE)
        StopReceive();
    // Has to precede SendCode, which is given m_strCode and would otherwise send the code from
    // before the latest edit.
    ReadForm();
    SendCode(m_pass.m_strCode);
    m_roles.form.FocusCodeEdit(true);
}

void CDtmfEngine::OnDirectButton()
{
    if (m_state.m_wMode & MODE_RECEIVE)
        StopReceive();
    // Toggles the mode; the key queue is emptied in both directions, so keys queued in one mode
    // are not carried into the other.
    m_state.m_wMode ^= MODE_DIRECT;
    m_send.ClearKeyQueue();
    DrawStatusPanel();
}

void CDtmfEngine::KeyTone(char ch)
{
    m_send.KeyTone(ch);
}

void CDtmfEngine::SendCode(const std::string& code)
{
    m_send.SendCode(code);
}

void CDtmfEngine::StartReceive()
{
    m_receive.StartReceive();
}

void CDtmfEngine::StopReceive()
{
    m_receive.StopReceive();
}

void CDtmfEngine::StartFileAnalysis(const std::string& path)
{
    m_file.StartFileAnalysis(path);
}

void CDtmfEngine::StopFileAnalysis()
{
    m_file.StopFileAnalysis();
}

void CDtmfEngine::DeleteFirstEntry()
{
    m_log.DeleteFirstEntry();
}

void CDtmfEngine::ClearHistory(ReceptionLog::DeleteFailures failures)
{
    m_log.ClearHistory(failures);
}

void CDtmfEngine::Teardown()
{
    // No tick may run into a half torn-down engine while a deletion message is shown.
    m_roles.timers.KillTimer(kReceiveTimer);
    m_roles.timers.KillTimer(kFileTimer);
    // May report failed deletions through ReportDeleteFailure, hence its place after both timers
    // are stopped.
    ClearHistory();
    m_state.m_pRecWave.reset();
}

// --- device notifications

void CDtmfEngine::OnWaveOutDone(CWaveIO&)
{
    // Stays true for a file run, so only the sender's playback can lead to the lost-output
    // message.
    bool played = true;
    if (m_state.m_wMode & MODE_FILE)
        m_file.OnPlaybackDone();
    else
        played = m_send.OnPlaybackDone();
    // Drawn before the message, so the panel is already up to date while that is shown.
    DrawStatusPanel();
    if (!played)
        ReportSoundError(kOutputLostError);
}

void CDtmfEngine::OnWaveInData(CWaveIO&)
{
    m_receive.OnWaveInData();
}

// --- the analysis pass's owner

uint32_t CDtmfEngine::TickCount()
{
    return m_roles.clock.TickCount();
}

void CDtmfEngine::ShowWaveform(const double* samples, int count)
{
    m_roles.monitor.ShowWaveform(samples, count);
}

void CDtmfEngine::ShowSpectrum(const int16_t* mag, int firstBin, int endBin)
{
    m_roles.monitor.ShowSpectrum(mag, firstBin, endBin);
}

int64_t CDtmfEngine::CalendarTime()
{
    return static_cast<int64_t>(m_roles.clock.Now());
}

void CDtmfEngine::RegisterReceivedCode(const std::string& code, int64_t timeCode)
{
    // The settings are read at each registration, so a change applies from the next code on.
    const WorkingSettings& s = m_state.m_settings;
    m_log.RegisterReceivedCode(code, static_cast<std::time_t>(timeCode), s.Hist_Great3Chr != 0,
                               s.Voice_RegistMode == 1, m_pass.m_lCodeMark);
}

// For callers without a time of their own: the pass's m_timeCode is used.
void CDtmfEngine::RegisterReceivedCode(const std::string& code)
{
    RegisterReceivedCode(code, m_pass.m_timeCode);
}

void CDtmfEngine::SelectMatchingEntry(const std::string& code)
{
    m_log.SelectMatchingEntry(code);
}

// While this bit is set, OnTimer treats the run as active and CanChangeSettings returns false.
void CDtmfEngine::BlockAnalysing()
{
    m_state.m_wMode |= MODE_BUSY;
}

// --- the log's owner

int16_t CDtmfEngine::FindCode(const std::string& code)
{
    return m_roles.book.FindCode(code);
}

std::string CDtmfEngine::ListLineText(int index)
{
    return m_roles.book.ListLineText(index);
}

int CDtmfEngine::SelectedListLine()
{
    return m_roles.book.SelectedListLine();
}

void CDtmfEngine::SelectListLine(int index)
{
    m_roles.book.SelectListLine(index);
}

// Only stores the title; the form gets it with the next RefreshForm.
void CDtmfEngine::SetSelectedTitle(const std::string& title)
{
    m_state.m_strSelTitle = title;
}

void CDtmfEngine::RefreshHistory()
{
    m_roles.history.RefreshHistory();
}

void CDtmfEngine::ReportDeleteFailure()
{
    m_roles.form.ShowMessage(kMsgDeleteFailed, kAppTitle, MessageButtons::kOk, MessageOwner::kView);
}

// Goes through m_removeFile, which the constructor sets to std::remove; true means that call
// returned 0.
bool CDtmfEngine::RemoveFile(const std::string& path)
{
    return m_removeFile(path);
}

std::string CDtmfEngine::StartupDirectory()
{
    return m_roles.form.StartupDirectory();
}

std::tm CDtmfEngine::LocalTime(std::time_t t)
{
    return m_roles.clock.LocalTime(t);
}

} // namespace sorvel
