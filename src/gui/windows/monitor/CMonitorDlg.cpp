// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/monitor/CMonitorDlg.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "engine/CDtmfEngine.h"
#include "res/DialogUnits.h"
#include "windows/help/HelpKey.h"
#include "windows/monitor/MonitorGeometry.h"

namespace sorvel::gui {

using namespace monitor;

namespace {

const QString kCaption = QStringLiteral("録音モニタ");
const QString kProhibitText = QStringLiteral("解析禁止");
const QString kStartText = QStringLiteral("解析開始");

// The template in dialog units.
constexpr int kDialogX = 0, kDialogY = 190, kDialogWidth = 222, kDialogHeight = 108;
constexpr int kRangeTextX = 3;
constexpr int kButtonWidth = 50, kButtonHeight = 14, kButtonRow = 85;
constexpr int kAnalysisButtonX = 15, kCloseButtonX = 150;

} // namespace

CMonitorDlg::CMonitorDlg(CDtmfEngine& engine, QWidget* owner)
    : QDialog(owner), m_engine(engine), m_renderer(DialogFont(), engine.Tables())
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(kCaption);
    setFont(DialogFont());
    AddHelpKey(this, QStringLiteral("monitor"));
    setModal(false);
    CreateControls();
    m_redrawTimer.setSingleShot(true);
    m_redrawTimer.setInterval(kRedrawDelayMs);
    m_redrawTimer.setObjectName(QString::number(kRedrawTimerId));
    connect(&m_redrawTimer, &QTimer::timeout, this, &CMonitorDlg::RedrawAll);
}

// The window goes with the object; the engine may already be gone, so it is not touched.
CMonitorDlg::~CMonitorDlg() = default;

void CMonitorDlg::CreateControls()
{
    const DialogUnits du(font());
    // The plot is laid out in pixels; the template must at least hold it and its labels.
    const QFontMetrics metrics(font());
    const int labelBottom = kLabelRow + metrics.height();
    setFixedSize(std::max(du.X(kDialogWidth), kPlotRight + 1),
                 std::max(du.Y(kDialogHeight), labelBottom + du.Y(kButtonHeight + 8)));

    // The plot is painted on the window itself.
    setAccessibleDescription(QStringLiteral("解析中の波形とDTMF帯域のスペクトル"));
    // "ﾚﾝｼﾞ" names the two range labels, so it sits on their row.
    auto* range = new QLabel(QStringLiteral("ﾚﾝｼﾞ"), this);
    range->setGeometry(du.X(kRangeTextX), kLabelRow, kWaveLabelX - du.X(kRangeTextX), metrics.height());

    const int buttonY = std::max(du.Y(kButtonRow), labelBottom + 2);
    m_analysisButton = new QPushButton(kProhibitText, this);
    SetControlId(m_analysisButton, kAnalysisButtonId);
    m_analysisButton->setGeometry(du.X(kAnalysisButtonX), buttonY, du.X(kButtonWidth), du.Y(kButtonHeight));
    m_analysisButton->setAutoDefault(false);
    connect(m_analysisButton, &QPushButton::clicked, this, &CMonitorDlg::OnAnalysisButton);

    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    SetControlId(close, kCloseButtonId);
    close->setGeometry(du.X(kCloseButtonX), buttonY, du.X(kButtonWidth), du.Y(kButtonHeight));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &CMonitorDlg::Close);
}

void CMonitorDlg::Open()
{
    if (m_bOpen)
        return;
    m_data.ResetForOpening();
    m_bSpectrumTrace = false;
    UpdateAnalysisCaption();
    const DialogUnits du(font());
    const QPoint origin(du.X(kDialogX), du.Y(kDialogY));
    move(parentWidget() ? parentWidget()->mapToGlobal(origin) : origin);
    show();
    m_bOpen = true;
    m_redrawTimer.start();
}

void CMonitorDlg::Close()
{
    if (m_bOpen) {
        m_redrawTimer.stop();
        hide();
        m_engine.SetNoAnalysis(false);
        m_data.Release();
        m_bOpen = false;
    }
    m_data.ResetForOpening();
}

void CMonitorDlg::reject()
{
    Close();
}

void CMonitorDlg::SetWaveform(const double* samples, int count)
{
    m_data.ShowWaveform(samples, count);
    if (!m_bOpen)
        return;
    // This step draws the plot afresh; the spectrum trace follows if the step gets that far.
    m_bSpectrumTrace = false;
    RequestPaint();
}

void CMonitorDlg::SetSpectrum(const int16_t* mag, int firstBin, int endBin)
{
    m_data.ShowSpectrum(mag, firstBin, endBin);
    if (!m_bOpen)
        return;
    m_bSpectrumTrace = true;
    RequestPaint();
}

void CMonitorDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_renderer.Render(painter, m_data, m_bSpectrumTrace);
    // A paint of the system's (exposure) is followed by a complete redraw, as after creation.
    if (!m_bOwnPaint && m_bOpen)
        m_redrawTimer.start();
    m_bOwnPaint = false;
}

void CMonitorDlg::mousePressEvent(QMouseEvent* event)
{
    OnMouse(event);
}

void CMonitorDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click arrives only as this event.
    OnMouse(event);
}

void CMonitorDlg::OnMouse(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    const int y = static_cast<int>(event->position().y());
    const bool inBand = y >= kTraceTop && y <= kTraceBottom;
    if (button == Qt::LeftButton) {
        const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
        if (inBand)
            m_data.ZoomIn();
        else if ((event->modifiers() & both) == both)
            m_data.StepMode();
    } else if (inBand) {
        m_data.ZoomOut();
    }
    RedrawAll();
}

void CMonitorDlg::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    RedrawAll();
}

void CMonitorDlg::OnAnalysisButton()
{
    if (!m_bOpen)
        return;
    m_engine.SetNoAnalysis(!m_engine.NoAnalysis());
    UpdateAnalysisCaption();
}

void CMonitorDlg::UpdateAnalysisCaption()
{
    m_analysisButton->setText(m_engine.NoAnalysis() ? kStartText : kProhibitText);
}

void CMonitorDlg::RedrawAll()
{
    m_redrawTimer.stop();
    m_bSpectrumTrace = true;
    RequestPaint();
}

void CMonitorDlg::RequestPaint()
{
    m_bOwnPaint = true;
    update();
}

} // namespace sorvel::gui
