// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/FormWindows.h"

#include "engine/CDtmfEngine.h"
#include "res/FormCommands.h"
#include "res/FormTemplate.h"
#include "windows/browser/CVoiceBrowserDlg.h"
#include "windows/history/CHistoryDlg.h"
#include "windows/monitor/CMonitorDlg.h"

namespace sorvel::gui {

FormWindows::FormWindows(QWidget& form, sorvel::Clock& clock) : m_form(form), m_clock(clock) {}

// Defined here, where the dialog headers are included, because the unique_ptr members need
// complete types to delete their windows.
FormWindows::~FormWindows() = default;

void FormWindows::Attach(sorvel::CDtmfEngine& engine)
{
    m_engine = &engine;
    m_pMonitor = std::make_unique<CMonitorDlg>(engine, &m_form);
    m_pHistory = std::make_unique<CHistoryDlg>(engine, m_clock, &m_form);
}

std::vector<FormCommand> FormWindows::Commands()
{
    return {
        {ID_MONITOR, IDC_MONITOR, [this] { OnMonitorButton(); }},
        {ID_HISTORY, IDC_HISTORY, [this] { OnHistoryButton(); }},
        {ID_VOICE_BROWSER, 0, [this] { OnVoiceBrowser(); }},
    };
}

void FormWindows::OnMonitorButton()
{
    // A click before Attach has no engine or window to work on and is ignored.
    if (!m_engine)
        return;
    // Closed with its own button the window is still wanted; the button then opens it again.
    if (!m_pMonitor->IsOpen())
        m_engine->SetMonitorWanted(false);
    // An open, wanted window is closed and no longer wanted. One closed with its own button
    // arrives as wanted but not open; the flag was just cleared, so this click takes the other
    // branch and opens it instead of needing a second click.
    if (m_engine->MonitorWanted()) {
        m_engine->SetMonitorWanted(false);
        m_pMonitor->Close();
    } else {
        m_engine->SetMonitorWanted(true);
        m_pMonitor->Open();
    }
}

void FormWindows::OnHistoryButton()
{
    if (!m_pHistory)
        return;
    if (m_pHistory->IsOpen())
        m_pHistory->CloseHistory();
    else
        m_pHistory->OpenHistory();
}

bool FormWindows::IsHistoryOpen() const
{
    return m_pHistory && m_pHistory->IsOpen();
}

void FormWindows::OnVoiceBrowser()
{
    // A new browser is built for each call, and exec holds this handler until it is closed;
    // nothing of it is kept afterwards.
    CVoiceBrowserDlg browser(&m_form);
    browser.exec();
}

bool FormWindows::IsMonitorOpen()
{
    return m_pMonitor && m_pMonitor->IsOpen();
}

void FormWindows::OpenMonitor()
{
    // The engine can hold this object before Attach has created the windows, so each view method
    // tests its pointer first. Opening this way does not touch the wanted flag, which
    // OnMonitorButton sets itself.
    if (m_pMonitor)
        m_pMonitor->Open();
}

void FormWindows::ShowWaveform(const double* samples, int count)
{
    if (m_pMonitor)
        m_pMonitor->SetWaveform(samples, count);
}

void FormWindows::ShowSpectrum(const int16_t* mag, int firstBin, int endBin)
{
    if (m_pMonitor)
        m_pMonitor->SetSpectrum(mag, firstBin, endBin);
}

void FormWindows::RefreshHistory()
{
    if (m_pHistory)
        m_pHistory->RefreshHistory();
}

} // namespace sorvel::gui
