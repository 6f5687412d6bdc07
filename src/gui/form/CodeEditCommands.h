// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands on the code as a whole: "ｸﾘｱ" (Home), copying, cutting and pasting the code
// edit's text, and the code window (menu "コード編集" and button "exp"), which edits the code
// in a larger window.

#include <vector>

#include "form/CommandTable.h"

class QWidget;

namespace sorvel {
class CDtmfEngine;
} // namespace sorvel

namespace sorvel::gui {

class CodeEditor;

class CodeEditCommands {
  public:
    // owner: the form, which the code window is opened over.
    CodeEditCommands(QWidget& owner, sorvel::CDtmfEngine& engine, CodeEditor& editor);

    // Their rows for the form's command table.
    std::vector<FormCommand> Commands();

  private:
    void Clear();
    // From the button the code edit gets the focus back; from the menu it stays where it was.
    void OpenCodeWindow(bool fromButton);

    QWidget& m_owner;
    sorvel::CDtmfEngine& m_engine;
    CodeEditor& m_editor;
};

} // namespace sorvel::gui
