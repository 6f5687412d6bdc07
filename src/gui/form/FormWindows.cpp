#include "form/FormWindows.h"

#include "engine/CDtmfEngine.h"

namespace sorvel::gui {

FormWindows::FormWindows(QWidget& form, sorvel::CDtmfEngine& engine) : m_form(form), m_engine(engine) {}

FormWindows::~FormWindows() = default;

void FormWindows::OnMonitorButton()
{
    if (IsMonitorOpen())
        m_engine.SetMonitorWanted(false);
    else
        OpenMonitor();
}

void FormWindows::OnHistoryButton()
{
    m_bHistoryWanted = !m_bHistoryWanted;
}

void FormWindows::OnVoiceBrowser() {}

bool FormWindows::IsMonitorOpen() const
{
    return m_engine.MonitorWanted();
}

void FormWindows::OpenMonitor()
{
    m_engine.SetMonitorWanted(true);
}

void FormWindows::ShowWaveform(const double*, int) {}

void FormWindows::ShowSpectrum(const int16_t*, int, int) {}

void FormWindows::RefreshHistory() {}

} // namespace sorvel::gui
