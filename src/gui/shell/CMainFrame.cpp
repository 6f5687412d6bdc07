// SPDX-License-Identifier: GPL-3.0-or-later
#include "CMainFrame.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "FrameRectangle.h"
#include "windows/help/HelpKey.h"

namespace sorvel::gui {
namespace {

bool IsNormal(Qt::WindowStates states)
{
    return !(states & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

} // namespace

CMainFrame::CMainFrame(Settings& settings, QWidget* parent) : QMainWindow(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    SetHelpPage(this, QStringLiteral("mainform")); // for F1 in the boxes it owns
    QList<QRect> screens;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        screens.append(primary->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            screens.append(screen->availableGeometry());
    // After a monitor has gone, the remembered place may be on none of those left.
    m_wanted = OnVisibleScreen(RememberedFrameRect(m_settings), screens);
    PlaceAt(m_wanted);
}

void CMainFrame::SetDocumentTitle(const QString& title)
{
    setWindowTitle(QString::fromLatin1(kWindowTitle) + QStringLiteral(" - ") + title);
}

void CMainFrame::PlaceAt(const QRect& frame)
{
    // Before the window is framed its frame is unknown: the client area takes the whole
    // rectangle now and gives the frame's share back once it is known (FitFrameToWanted).
    move(frame.topLeft());
    resize(frame.size());
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_bPlaced)
        return;
    FitFrameToWanted();
    if (!m_bPlaced) {
        // Under a window manager the frame is known only once it has answered the mapping.
        QTimer::singleShot(0, this, &CMainFrame::FitFrameToWanted);
        QTimer::singleShot(kFrameWaitMs, this, &CMainFrame::FitFrameToWanted);
    }
}

void CMainFrame::FitFrameToWanted()
{
    if (m_bPlaced || !IsNormal(windowState()))
        return;
    NoteNormalFrame();
    if (m_frameMargins.isNull())
        return; // no frame, or not known yet: the client area is the rectangle
    m_bPlaced = true;
    setGeometry(m_wanted.marginsRemoved(m_frameMargins));
}

void CMainFrame::NoteNormalFrame()
{
    if (!IsNormal(windowState()))
        return;
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    m_frameMargins = QMargins(client.left() - frame.left(), client.top() - frame.top(),
                              frame.right() - client.right(), frame.bottom() - client.bottom());
    m_lastNormalFrame = frame;
}

void CMainFrame::StoreRectangle()
{
    NoteNormalFrame();
    StoreFrameRect(m_settings, RectangleToStore(windowState(), {frameGeometry(), normalGeometry(),
                                                                m_frameMargins, m_lastNormalFrame}));
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event); // the form follows the client area first
    StoreRectangle();
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    NoteNormalFrame(); // a move alone stores nothing
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        StoreRectangle();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!m_bClosing) {
        m_bClosing = true;
        emit Closing();
    }
    event->accept();
}

} // namespace sorvel::gui
