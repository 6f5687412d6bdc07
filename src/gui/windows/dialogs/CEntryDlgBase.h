// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the dialogs that register a code-book entry and change one share: a title edit and a
// send-code edit exchanged with CP932 members when the dialog opens and on OK, with the
// byte limits checked on OK rather than while typing.

#include <QDialog>
#include <string>

class QLineEdit;
class QPlainTextEdit;

namespace sorvel::gui {

// One template of the entry dialogs, in dialog units.
struct EntryDlgTemplate {
    int dialogId;
    const char* caption; // UTF-8
    int width, height;
    int editWidth, titleEditHeight; // the title edit; the code edit has the same width
    int buttonY;
};

class CEntryDlgBase : public QDialog {
  public:
    static constexpr int kMaxTitleBytes = 128;

    std::string m_strSendCode; // CP932; set before exec(), read after QDialog::Accepted
    std::string m_strTitle;    // CP932

    void setVisible(bool visible) override;
    void accept() override;

  protected:
    CEntryDlgBase(const EntryDlgTemplate& layout, QWidget* parent);

  private:
    QLineEdit* m_pTitle;
    QPlainTextEdit* m_pSendCode;
};

} // namespace sorvel::gui
