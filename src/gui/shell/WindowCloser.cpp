// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowCloser.h"

#include <QApplication>
#include <QDialog>

namespace sorvel::gui {
namespace {

// Dismisses the innermost modal dialog or popup; whether there was one.
bool DismissOne()
{
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return true;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    // A message box with only an OK button refuses close(); reject() ends any dialog's loop.
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
    return true;
}

} // namespace

WindowCloser::WindowCloser(QWidget& window, QObject* parent) : QObject(parent), m_window(&window)
{
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &WindowCloser::Step);
}

void WindowCloser::Request()
{
    if (m_bRequested)
        return;
    m_bRequested = true;
    m_poll.start();
    QTimer::singleShot(0, this, &WindowCloser::Step);
}

void WindowCloser::Step()
{
    if (m_bClosed && (!m_window || !m_window->isVisible())) {
        m_poll.stop();
        return;
    }
    if (DismissOne())
        return; // the dialog's command finishes; the window is closed on a later step
    if (m_bClosed)
        return;
    m_bClosed = true;
    // Closed outside this timer's slot: Qt does not fire a timer again while its slot runs,
    // and the poll must go on dismissing the boxes the shutdown itself may show.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_window)
                m_window->close();
        },
        Qt::QueuedConnection);
}

} // namespace sorvel::gui
