// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/CommandTable.h"

namespace sorvel::gui {

const FormCommand* CommandTable::ByCommand(int commandId) const
{
    // Rows that only have a button carry 0, so a search for 0 would find the first of those.
    if (commandId == 0)
        return nullptr;
    for (const FormCommand& row : m_rows)
        if (row.commandId == commandId)
            return &row;
    return nullptr;
}

bool CommandTable::IsEnabled(int commandId) const
{
    const FormCommand* row = ByCommand(commandId);
    // A missing row counts as enabled here, whereas Run tests for the row itself and does nothing
    // without one.
    return row == nullptr || !row->enabled || row->enabled();
}

void CommandTable::Run(int commandId) const
{
    const FormCommand* row = ByCommand(commandId);
    if (row != nullptr && (!row->enabled || row->enabled()))
        row->run();
}

} // namespace sorvel::gui
