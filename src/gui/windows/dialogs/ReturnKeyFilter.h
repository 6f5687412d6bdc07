// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Return in a multi-line edit of a dialog presses the dialog's default button, as it does in
// every other control of the dialog; Ctrl+Return breaks the line instead.

#include <QObject>

class QPlainTextEdit;
class QPushButton;

namespace sorvel::gui {

class ReturnKeyFilter : public QObject {
  public:
    // Installs itself on the edit, which owns it.
    ReturnKeyFilter(QPlainTextEdit* edit, QPushButton* defaultButton);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPlainTextEdit* m_pEdit;
    QPushButton* m_pDefault;
};

} // namespace sorvel::gui
