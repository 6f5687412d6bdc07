// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/CodeEditor.h"

#include <QEvent>
#include <QLineEdit>

#include "common/QtText.h"

namespace sorvel::gui {

CodeEditor::CodeEditor(QLineEdit& edit) : QObject(&edit), m_edit(edit)
{
    m_edit.installEventFilter(this);
}

bool CodeEditor::InsertKey(char ch)
{
    // The kept start and length are offsets into the text of that moment, so they are used only
    // while the text is unchanged.
    if (!m_edit.hasFocus() && m_kept.text == m_edit.text() && m_kept.length > 0)
        m_edit.setSelection(m_kept.start, m_kept.length);
    // These are the bytes that stay after the selection is replaced. With nothing selected, 510
    // bytes accept one more key and 511 refuse it; with 3 of 511 selected, 508 stay and the key
    // makes 509.
    const int outside = Cp932Length(m_edit.text()) - Cp932Length(m_edit.selectedText());
    if (outside >= kMaxKeyedBytes && !m_edit.hasSelectedText()) {
        m_edit.setFocus();
        return false;
    }
    m_edit.insert(QString(QChar::fromLatin1(ch)));
    m_edit.setFocus();
    return true;
}

void CodeEditor::Focus(bool selectAll)
{
    m_edit.setFocus();
    if (selectAll)
        SelectAll();
}

void CodeEditor::SelectAll()
{
    m_edit.setSelection(0, static_cast<int>(m_edit.text().size()));
}

void CodeEditor::CopyAll()
{
    SelectAll();
    m_edit.copy();
}

void CodeEditor::CutAll()
{
    SelectAll();
    m_edit.cut();
}

void CodeEditor::Paste()
{
    m_edit.paste();
}

std::string CodeEditor::Code() const
{
    return ToCp932(m_edit.text());
}

void CodeEditor::ShowCode(const std::string& code)
{
    m_edit.setText(FromCp932(code));
    // Without this, showing the same text again would match the kept one, and the next key would
    // replace the old selection.
    m_kept = {};
}

bool CodeEditor::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == &m_edit && (type == QEvent::FocusIn || type == QEvent::FocusOut)) {
        m_bFocused = type == QEvent::FocusIn;
        // An edit keeps its selection while another control has the focus, so that a keypad
        // button clicked with the mouse can still replace it.
        if (!m_bFocused)
            m_kept = {m_edit.text(), m_edit.selectionStart(), m_edit.selectionLength()};
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sorvel::gui
