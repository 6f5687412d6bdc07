// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The form's code edit (control 102): keypad characters put in at the caret up to the keyed
// limit, the selection it had when it lost the focus, whole-text selection, the clipboard,
// and its text as CP932 bytes for the form exchange.

#include <QObject>
#include <QString>
#include <string>

class QLineEdit;

namespace sorvel::gui {

class CodeEditor : public QObject {
    Q_OBJECT
  public:
    // Keypad keys stop adding characters at this many CP932 bytes, one under the code limit.
    static constexpr int kMaxKeyedBytes = 511;

    explicit CodeEditor(QLineEdit& edit);

    // Puts one keypad character in at the caret, replacing the selection (the one kept from
    // before the focus moved to a button included); gives the edit the focus. False when the
    // text is at the keyed limit and nothing is selected.
    bool InsertKey(char ch);

    // Whether the edit has the focus as far as the Enter key cares: gained and not lost since.
    bool HasFocus() const { return m_bFocused; }
    void Focus(bool selectAll);
    void SelectAll();
    void CopyAll();
    void CutAll();
    void Paste();

    std::string Code() const; // CP932
    // New text, with no selection kept from before.
    void ShowCode(const std::string& code);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The selection when the edit lost the focus, with the text it belonged to.
    struct KeptSelection {
        QString text;
        int start = -1;
        int length = 0;
    };

    QLineEdit& m_edit;
    KeptSelection m_kept;
    bool m_bFocused = false;
};

} // namespace sorvel::gui
