#include "form/FormWindows.h"

#include "engine/CDtmfEngine.h"
#include "windows/monitor/CMonitorDlg.h"

namespace sorvel::gui {

FormWindows::FormWindows(QWidget& form, sorvel::CDtmfEngine& engine)
    : m_form(form), m_engine(engine), m_pMonitor(std::make_unique<CMonitorDlg>(engine, &form))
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
    m_bHistoryWanted = !m_bHistoryWanted;
}

void FormWindows::OnVoiceBrowser() {}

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

void FormWindows::ShowSpectrum(const int16_t* mag, int firstBin, int lastBin)
{
    m_pMonitor->SetSpectrum(mag, firstBin, lastBin);
}

void FormWindows::RefreshHistory() {}

} // namespace sorvel::gui
