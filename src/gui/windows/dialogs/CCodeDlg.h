// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The code window: a large box for viewing and editing the main form's code string, which
// never lets the text grow past the code limit.

#include <QDialog>
#include <string>

class QPlainTextEdit;

namespace sorvel::gui {

class CCodeDlg : public QDialog {
  public:
    explicit CCodeDlg(QWidget* parent = nullptr);

    std::string m_strText; // CP932; set before exec(), read after QDialog::Accepted

    void setVisible(bool visible) override;
    void accept() override;

  private:
    void OnChangeCode();

    QPlainTextEdit* m_pEdit;
    bool m_bCorrecting = false; // the handler is undoing or cutting a change itself
};

} // namespace sorvel::gui
