// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main form's commands in one table: each row a command id (menu item or accelerator,
// 0 for none), the id of the button that runs the same handler (0 for none), the handler, and
// when the command is enabled. A disabled command is ignored whether it comes from the menu or
// from its accelerator; a button runs its handler whenever it is clicked.

#include <functional>
#include <vector>

namespace sorvel::gui {

struct FormCommand {
    int commandId;
    int controlId;
    std::function<void()> run;
    std::function<bool()> enabled = {}; // none: always enabled
};

class CommandTable {
  public:
    explicit CommandTable(std::vector<FormCommand> rows) : m_rows(std::move(rows)) {}

    const std::vector<FormCommand>& Rows() const { return m_rows; }
    // Whether the command is enabled now; an unknown command is.
    bool IsEnabled(int commandId) const;
    // Runs the command when it is known and enabled.
    void Run(int commandId) const;

  private:
    const FormCommand* ByCommand(int commandId) const;

    std::vector<FormCommand> m_rows;
};

} // namespace sorvel::gui
