// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM, SIGINT and SIGHUP as a Qt signal on the user-interface thread: the handler only
// writes the signal's number into a pipe, whose reading end a socket notifier watches, so
// nothing but that write happens inside the handler.

#include <QObject>

class QSocketNotifier;

namespace sorvel::gui {

class ShutdownSignals : public QObject {
    Q_OBJECT

  public:
    // Installs the handlers; one instance at a time. The old dispositions come back when it
    // is destroyed.
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;
    ShutdownSignals(const ShutdownSignals&) = delete;
    ShutdownSignals& operator=(const ShutdownSignals&) = delete;

  signals:
    void Received(int signalNumber);

  private:
    void Drain();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace sorvel::gui
