// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the accelerator table for one main window. Accelerators come before everything else
// the window does with a key, as they did on the original platform: before the focused
// control types it (A-D in the code edit, Home) and before the menu bar's mnemonics (Alt+H).

#include <QObject>
#include <functional>

class QWidget;

namespace sorvel::gui {

class AcceleratorFilter : public QObject {
    Q_OBJECT
  public:
    using RunFn = std::function<void(int id)>;

    // Watches the keys of every widget inside `window` while this object lives.
    AcceleratorFilter(QWidget& window, RunFn run);
    ~AcceleratorFilter() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget& m_window;
    RunFn m_run;
};

} // namespace sorvel::gui
