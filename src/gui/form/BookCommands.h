// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The code-book commands of the form: "登録" adds an entry, "削除" deletes the selected one,
// "変更" edits it (greyed as a menu command while a code plays or a reception runs), "ｾｯﾄ"
// (and a double click or Enter in the list) puts its code into the code edit. Each ends a
// running reception and reads the form first, and gives the code edit the focus after.

#include <optional>
#include <vector>

#include "codebook/CDtmfD.h"
#include "form/CommandTable.h"

class QString;
class QWidget;

namespace sorvel {
class CDtmfEngine;
} // namespace sorvel

namespace sorvel::gui {

class CodeBookList;
class CodeEditor;

class BookCommands {
  public:
    // owner: the form, which messages and the entry dialogs are shown over.
    BookCommands(QWidget& owner, sorvel::CDtmfD& document, sorvel::CDtmfEngine& engine, CodeBookList& list,
                 CodeEditor& editor);

    // Their rows for the form's command table.
    std::vector<FormCommand> Commands();

    void Add();
    void Delete();
    void Modify();
    void Set();

  private:
    // A reception stopped, the form read, and the selected entry; none (said with
    // noSelection) when no entry is selected.
    std::optional<sorvel::CDtmfD::Position> EntryForCommand(const QString& noSelection);
    void ShowError(const QString& text);

    QWidget& m_owner;
    sorvel::CDtmfD& m_document;
    sorvel::CDtmfEngine& m_engine;
    CodeBookList& m_list;
    CodeEditor& m_editor;
};

} // namespace sorvel::gui
