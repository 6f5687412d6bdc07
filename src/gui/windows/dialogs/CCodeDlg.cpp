// SPDX-License-Identifier: GPL-3.0-or-later
#include "CCodeDlg.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#include "MultiLineText.h"
#include "ReturnKeyFilter.h"
#include "res/DialogUnits.h"
#include "res/Texts.h"
#include "windows/help/HelpKey.h"

namespace sorvel::gui {
namespace {

constexpr int kIdDialog = 107;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdCode = 177;

// Only the single-byte letters: a full-width letter is another character.
QString UpperCaseAtoD(QString text)
{
    for (QChar& c : text) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('d'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return text;
}

} // namespace

CCodeDlg::CCodeDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("送受信コード"));
    SetControlId(this, kIdDialog);
    setFont(DialogFont());
    AddHelpKey(this, QStringLiteral("codewindow"));
    const DialogUnits du(font());
    setFixedSize(du.Size(231, 106));

    m_pEdit = new QPlainTextEdit(this);
    SetControlId(m_pEdit, kIdCode);
    m_pEdit->setAccessibleName(windowTitle());
    // Without automatic scrolling the box wraps its lines and shows no scroll bars.
    m_pEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_pEdit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_pEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pEdit->setTabChangesFocus(true);
    du.Place(m_pEdit, 5, 5, 220, 82);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, kIdOk);
    ok->setDefault(true);
    du.Place(ok, 150, 92, 35, 10);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, kIdCancel);
    du.Place(cancel, 190, 92, 35, 10);

    new ReturnKeyFilter(m_pEdit, ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pEdit, &QPlainTextEdit::textChanged, this, &CCodeDlg::OnChangeCode);
}

void CCodeDlg::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        m_pEdit->setPlainText(ToEditText(m_strText));
        m_pEdit->setFocus();
    }
    QDialog::setVisible(visible);
}

void CCodeDlg::OnChangeCode()
{
    if (m_bCorrecting)
        return;
    QTextDocument* document = m_pEdit->document();
    if (EditTextLength(m_pEdit->toPlainText()) > kMaxCodeBytes) {
        m_bCorrecting = true;
        if (document->isUndoAvailable())
            m_pEdit->undo();
        // Text put in as a whole (as when the window opens) cannot be undone.
        if (EditTextLength(m_pEdit->toPlainText()) > kMaxCodeBytes)
            m_pEdit->setPlainText(LeftEditText(m_pEdit->toPlainText(), kMaxCodeBytes));
        m_bCorrecting = false;
    }
    // The document merges a typed character into the previous insertion only while it is
    // modified, so clearing the flag makes every change one undo step of its own.
    document->setModified(false);
}

void CCodeDlg::accept()
{
    const QString text = UpperCaseAtoD(LeftEditText(m_pEdit->toPlainText(), kMaxCodeBytes));
    m_pEdit->setPlainText(text);
    m_strText = FromEditText(text);
    QDialog::accept();
}

} // namespace sorvel::gui
