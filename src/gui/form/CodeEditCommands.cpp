// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/CodeEditCommands.h"

#include <QDialog>
#include <QWidget>
#include <string>

#include "common/QtText.h"
#include "engine/CDtmfEngine.h"
#include "form/CodeEditor.h"
#include "form/ReceptionStop.h"
#include "res/FormCommands.h"
#include "res/FormTemplate.h"
#include "res/Texts.h"
#include "windows/dialogs/CCodeDlg.h"

namespace sorvel::gui {

CodeEditCommands::CodeEditCommands(QWidget& owner, sorvel::CDtmfEngine& engine, CodeEditor& editor)
    : m_owner(owner), m_engine(engine), m_editor(editor)
{
}

std::vector<FormCommand> CodeEditCommands::Commands()
{
    // The code window has two rows, one for the button and one for the menu, because each passes a
    // different fromButton.
    return {
        {ID_CLEAR, IDC_CLEAR, [this] { Clear(); }},
        {0, IDC_EXP, [this] { OpenCodeWindow(true); }},
        {ID_COPY_ALL, 0, [this] { m_editor.CopyAll(); }},
        {ID_CUT_ALL, 0, [this] { m_editor.CutAll(); }},
        {ID_PASTE, 0, [this] { m_editor.Paste(); }},
        {ID_CODE_WINDOW, 0, [this] { OpenCodeWindow(false); }},
    };
}

void CodeEditCommands::Clear()
{
    StopReceptionIfRunning(m_engine);
    m_engine.SetCode(std::string());
    // The refresh comes after SetCode so that the form is brought up to date with the emptied
    // code.
    m_engine.RefreshForm();
}

void CodeEditCommands::OpenCodeWindow(bool fromButton)
{
    // What was typed is taken into the engine first; otherwise the window would open on an older
    // code.
    m_engine.ReadForm();
    CCodeDlg dlg(m_owner.window());
    const std::string& code = m_engine.Code();
    // The limit is counted in CP932 bytes, but the cut is made on the decoded text.
    dlg.m_strText = ToCp932(LeftCp932(FromCp932(code), kMaxCodeBytes));
    // Cancelling skips both calls, so the engine keeps the code that ReadForm took.
    if (dlg.exec() == QDialog::Accepted) {
        m_engine.SetCode(dlg.m_strText);
        m_engine.RefreshForm();
    }
    if (fromButton)
        m_editor.Focus(false);
}

} // namespace sorvel::gui
