// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/BookCommands.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include "common/MessageBox.h"
#include "common/QtText.h"
#include "engine/CDtmfEngine.h"
#include "engine/EngineFlags.h"
#include "form/CodeBookList.h"
#include "form/CodeEditor.h"
#include "form/ReceptionStop.h"
#include "res/FormCommands.h"
#include "res/FormTemplate.h"
#include "res/Texts.h"
#include "windows/dialogs/CEntryDlg.h"
#include "windows/dialogs/CEntryEditDlg.h"

namespace sorvel::gui {

namespace {

// Carries out the commands that add, delete, edit and recall code-book entries. Each stops a
// running reception and has the engine read the form before it touches the book, and each ends
// with the code edit selected and focused. The three that work on an existing entry get its
// position through EntryForCommand, which reports a missing selection itself. A change goes to the
// document first and then to the list, which is refilled from it.
const QString kCannotStore = QStringLiteral("登録できません");
const QString kNothingSelected = QStringLiteral("項目が選択されていません");

} // namespace

BookCommands::BookCommands(QWidget& owner, sorvel::CDtmfD& document, sorvel::CDtmfEngine& engine,
                           CodeBookList& list, CodeEditor& editor)
    : m_owner(owner), m_document(document), m_engine(engine), m_list(list), m_editor(editor)
{
}

std::vector<FormCommand> BookCommands::Commands()
{
    const auto neitherPlayingNorReceiving = [this] {
        // Mode holds bit flags, so either one being set makes the command unavailable.
        return !(m_engine.Mode() & (MODE_PLAY | MODE_RECEIVE));
    };
    // A row pairs a command id with a button id, and 0 stands for having none: Set has a button
    // but no menu command. The condition on Modify governs the command alone, since the form
    // connects a button straight to the row's handler.
    return {
        {ID_ADD, IDC_ADD, [this] { Add(); }},
        {ID_DELETE, IDC_DELETE, [this] { Delete(); }},
        {0, IDC_SET, [this] { Set(); }},
        {ID_MODIFY, IDC_MODIFY, [this] { Modify(); }, neitherPlayingNorReceiving},
    };
}

void BookCommands::ShowError(const QString& text)
{
    MessageBox::Show(&m_owner, text, ErrorCaption(), BoxIcon::kNone, BoxButtons::kOk);
}

std::optional<sorvel::CDtmfD::Position> BookCommands::EntryForCommand(const QString& noSelection)
{
    StopReceptionIfRunning(m_engine);
    // Reading first keeps what the user has typed: a later RefreshForm writes the engine's code
    // back into the edit, and would otherwise bring back an older one.
    m_engine.ReadForm();
    const std::optional<sorvel::CDtmfD::Position> position = m_list.SelectedEntry();
    if (!position)
        ShowError(noSelection);
    return position;
}

void BookCommands::Add()
{
    StopReceptionIfRunning(m_engine);
    m_engine.ReadForm();
    CEntryDlg dlg(m_owner.window());
    // The dialog starts from the code just read from the form, with an empty title.
    dlg.m_strSendCode = m_engine.Code();
    dlg.m_strTitle.clear();
    if (m_document.IsFull()) {
        // Refused before anything is typed: the file's count cannot say one entry more.
        ShowError(QString::fromStdString(MakeBookResult(sorvel::BookError::kBookFull, {}).m_strMessage));
    } else if (dlg.exec() == QDialog::Accepted) {
        // Both parts are required. If either is empty nothing is stored, and the code in the
        // engine stays as it was.
        if (!dlg.m_strTitle.empty() && !dlg.m_strSendCode.empty()) {
            m_document.AddEntry(sorvel::CDdata{dlg.m_strTitle, dlg.m_strSendCode});
            m_list.Fill();
            m_engine.SetCode(dlg.m_strSendCode);
        } else {
            ShowError(kCannotStore);
        }
        m_editor.SelectAll();
    }
    m_engine.RefreshForm();
    m_editor.SelectAll();
    m_editor.Focus(false);
}

void BookCommands::Modify()
{
    const std::optional<sorvel::CDtmfD::Position> position = EntryForCommand(kNothingSelected);
    if (position) {
        // This is a reference into the book, so the dialog gets its own copies of both strings,
        // and the entry is not read again once it has been removed.
        const sorvel::CDdata& entry = m_document.GetEntry(*position);
        CEntryEditDlg dlg(m_owner.window());
        dlg.m_strSendCode = entry.m_strSendCode;
        dlg.m_strTitle = entry.m_strTitle;
        if (dlg.exec() == QDialog::Accepted) {
            if (!dlg.m_strTitle.empty() && !dlg.m_strSendCode.empty()) {
                // An edit is a removal followed by an addition. In this order the count does not
                // rise above its old value, so an entry of a full book can still be changed
                // without the check that Add makes.
                m_document.RemoveEntry(*position);
                m_document.AddEntry(sorvel::CDdata{dlg.m_strTitle, dlg.m_strSendCode});
                m_list.Fill();
                m_engine.SetCode(dlg.m_strSendCode);
            } else {
                ShowError(kCannotStore);
            }
        }
    }
    m_engine.RefreshForm();
    m_editor.SelectAll();
    m_editor.Focus(false);
}

void BookCommands::Delete()
{
    const std::optional<sorvel::CDtmfD::Position> position =
        EntryForCommand(QStringLiteral("削除する項目が選択されていません"));
    if (position) {
        const sorvel::CDdata& entry = m_document.GetEntry(*position);
        const QString question = QStringLiteral("データを削除します\nタイトル: ") +
                                 FromCp932(entry.m_strTitle) + QStringLiteral("\nコード　: ") +
                                 FromCp932(entry.m_strSendCode);
        // Any answer but OK leaves both the book and the list untouched.
        if (MessageBox::Show(&m_owner, question, QStringLiteral("データ削除"), BoxIcon::kNone,
                             BoxButtons::kOkCancel) == BoxAnswer::kOk) {
            m_document.RemoveEntry(*position);
            m_list.Fill();
        }
    }
    m_editor.SelectAll();
    m_editor.Focus(false);
}

void BookCommands::Set()
{
    const std::optional<sorvel::CDtmfD::Position> position = EntryForCommand(kNothingSelected);
    if (position) {
        m_engine.SetCode(m_document.GetEntry(*position).m_strSendCode);
        // SetCode changes the engine's code; the refresh then brings it into the edit, so it has
        // to come second.
        m_engine.RefreshForm();
    }
    m_editor.SelectAll();
    m_editor.Focus(false);
}

} // namespace sorvel::gui
