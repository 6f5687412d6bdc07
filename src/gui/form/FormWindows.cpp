#include "form/FormWindows.h"

#include "engine/CDtmfEngine.h"
#include "windows/browser/CVoiceBrowserDlg.h"
#include "windows/history/CHistoryDlg.h"
#include "windows/monitor/CMonitorDlg.h"

namespace sorvel::gui {

FormWindows::FormWindows(QWidget& form, sorvel::CDtmfEngine& engine)
    : m_form(form), m_engine(engine), m_pMonitor(std::make_unique<CMonitorDlg>(engine, &form)),
      m_pHistory(std::make_unique<CHistoryDlg>(engine, &form))
{
}

FormWindows::~FormWindows() = default;

void FormWindows::OnMonitorButton()
{
    // Closed with its own button the window is still wanted; the button then opens it again.
    if (!m_pMonitor->IsOpen())
        m_engine.SetMonitorWanted(false);
    if (m_engine.MonitorWanted()) {
        m_engine.SetMonitorWanted(false);
        m_pMonitor->Close();
    } else {
        m_engine.SetMonitorWanted(true);
        m_pMonitor->Open();
    }
}

void FormWindows::OnHistoryButton()
{
    if (m_pHistory->IsOpen())
        m_pHistory->CloseHistory();
    else
        m_pHistory->OpenHistory();
}

bool FormWindows::IsHistoryOpen() const
{
    return m_pHistory->IsOpen();
}

void FormWindows::OnVoiceBrowser()
{
    CVoiceBrowserDlg browser(&m_form);
    browser.exec();
}

bool FormWindows::IsMonitorOpen() const
{
    return m_pMonitor->IsOpen();
}

void FormWindows::OpenMonitor()
{
    m_pMonitor->Open();
}

void FormWindows::ShowWaveform(const double* samples, int count)
{
    m_pMonitor->SetWaveform(samples, count);
}

void FormWindows::ShowSpectrum(const int16_t* mag, int firstBin, int endBin)
{
    m_pMonitor->SetSpectrum(mag, firstBin, endBin);
}

void FormWindows::RefreshHistory()
{
    m_pHistory->RefreshHistory();
}

} // namespace sorvel::gui
