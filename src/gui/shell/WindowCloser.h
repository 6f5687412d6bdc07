// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Closes a window on behalf of someone who cannot wait for the user (a signal, the desktop's
// logout): a modal dialog, message box or menu open at that moment is dismissed first, and so
// is any that opens while the window is closing, so none of them holds the shutdown up. The
// window itself is closed from the event loop once no modal dialog stands in the way, never
// from inside the dialog's own loop, so the command that opened the dialog finishes first.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace sorvel::gui {

class WindowCloser : public QObject {
    Q_OBJECT

  public:
    static constexpr int kPollMs = 50;

    explicit WindowCloser(QWidget& window, QObject* parent = nullptr);

    // Starts the closing; a second request while one runs changes nothing.
    void Request();
    bool Requested() const { return m_bRequested; }

  private:
    void Step();

    QPointer<QWidget> m_window;
    QTimer m_poll;
    bool m_bRequested = false;
    bool m_bClosed = false;
};

} // namespace sorvel::gui
