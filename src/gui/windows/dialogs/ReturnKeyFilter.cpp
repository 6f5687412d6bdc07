// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReturnKeyFilter.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace sorvel::gui {

// Watches the key presses of one edit and takes Return and Enter away from it: with Ctrl a line
// break goes in at the cursor, otherwise the default button is clicked.
ReturnKeyFilter::ReturnKeyFilter(QPlainTextEdit* edit, QPushButton* defaultButton)
    : QObject(edit), m_pEdit(edit), m_pDefault(defaultButton)
{
    edit->installEventFilter(this);
}

bool ReturnKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pEdit || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if (key->modifiers() & Qt::ControlModifier)
        m_pEdit->textCursor().insertText(QStringLiteral("\n"));
    else
        m_pDefault->click();
    // The edit must not see the key too, or it would handle Return itself.
    return true;
}

} // namespace sorvel::gui
