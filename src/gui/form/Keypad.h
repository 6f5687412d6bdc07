// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The form's keypad: sixteen tone keys and the pause ("ｽﾍﾟｰｽ", '_') and hyphen keys, as
// buttons and as menu commands (the keyboard's accelerators). A key ends a running
// reception, puts its character into the code edit and, for a tone key that got in, sounds.

#include <vector>

#include "form/CommandTable.h"

namespace sorvel {
class CDtmfEngine;
} // namespace sorvel

namespace sorvel::gui {

class CodeEditor;

class Keypad {
  public:
    Keypad(sorvel::CDtmfEngine& engine, CodeEditor& editor);

    // One row for each key, for the form's command table.
    std::vector<FormCommand> Commands();

  private:
    void Press(char ch, bool tone);

    sorvel::CDtmfEngine& m_engine;
    CodeEditor& m_editor;
};

} // namespace sorvel::gui
