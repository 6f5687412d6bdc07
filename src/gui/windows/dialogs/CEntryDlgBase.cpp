// SPDX-License-Identifier: GPL-3.0-or-later
#include "CEntryDlgBase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "MultiLineText.h"
#include "ReturnKeyFilter.h"
#include "common/MessageBox.h"
#include "common/QtText.h"
#include "res/DialogUnits.h"
#include "res/Texts.h"
#include "windows/help/HelpKey.h"

namespace sorvel::gui {
namespace {

// Builds the two edits from a layout record and moves their text between the widgets and the CP932
// members. Showing the dialog fills the edits from the members; OK converts the text back, checks
// both lengths and only then stores it. Callers therefore set the members before opening and read
// them after acceptance.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdTitle = 125;
constexpr int kIdSendCode = 126;

// The message names the limit in bytes, the unit the checks in accept() use.
void RefuseTooLong(QWidget* owner, int maxBytes)
{
    MessageBox::Show(owner, TooLongMessage(maxBytes), AppTitle(), BoxIcon::kExclamation);
}

} // namespace

CEntryDlgBase::CEntryDlgBase(const EntryDlgTemplate& layout, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(layout.caption));
    SetControlId(this, layout.dialogId);
    setFont(DialogFont());
    AddHelpKey(this, QStringLiteral("entry"));
    // The layout is read only during construction, so the derived classes can pass a temporary.
    const DialogUnits du(font());
    setFixedSize(du.Size(layout.width, layout.height));

    auto* titleLabel = new QLabel(QStringLiteral("タイトル"), this);
    du.Place(titleLabel, 15, 5, 40, 8);
    m_pTitle = new QLineEdit(this);
    SetControlId(m_pTitle, kIdTitle);
    m_pTitle->setAccessibleName(titleLabel->text());
    du.Place(m_pTitle, 15, 15, layout.editWidth, layout.titleEditHeight);

    auto* codeLabel = new QLabel(QStringLiteral("送信コード"), this);
    du.Place(codeLabel, 15, 35, 50, 8);
    m_pSendCode = new QPlainTextEdit(this);
    SetControlId(m_pSendCode, kIdSendCode);
    m_pSendCode->setAccessibleName(codeLabel->text());
    m_pSendCode->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pSendCode->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pSendCode->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_pSendCode->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_pSendCode->setTabChangesFocus(true);
    du.Place(m_pSendCode, 15, 45, layout.editWidth, 43);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, kIdOk);
    ok->setDefault(true);
    du.Place(ok, 31, layout.buttonY, 50, 14);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    SetControlId(cancel, kIdCancel);
    du.Place(cancel, 101, layout.buttonY, 50, 14);
    new ReturnKeyFilter(m_pSendCode, ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CEntryDlgBase::setVisible(bool visible)
{
    // Only the change from hidden to shown loads the members; a repeated show call would otherwise
    // overwrite what the user has typed.
    if (visible && !isVisible()) {
        m_pTitle->setText(FromCp932(m_strTitle));
        m_pSendCode->setPlainText(ToEditText(m_strSendCode));
        m_pTitle->setFocus();
    }
    QDialog::setVisible(visible);
}

void CEntryDlgBase::accept()
{
    // The limit applies to the converted bytes, not to the characters seen in the edit. The code
    // is tested before the title, so when both are too long the code is reported first.
    const std::string sendCode = FromEditText(m_pSendCode->toPlainText());
    if (sendCode.size() > static_cast<std::size_t>(kMaxCodeBytes)) {
        RefuseTooLong(this, kMaxCodeBytes);
        m_pSendCode->setFocus();
        m_pSendCode->selectAll();
        return;
    }
    const std::string title = ToCp932(m_pTitle->text());
    // A full-width character takes two bytes in CP932: 64 of them make 128 and pass, 65 make 130
    // and are refused.
    if (title.size() > static_cast<std::size_t>(kMaxTitleBytes)) {
        RefuseTooLong(this, kMaxTitleBytes);
        m_pTitle->setFocus();
        m_pTitle->selectAll();
        return;
    }
    // Both members change together after both checks, so a refused or cancelled dialog leaves them
    // as they were.
    m_strSendCode = sendCode;
    m_strTitle = title;
    QDialog::accept();
}

} // namespace sorvel::gui
