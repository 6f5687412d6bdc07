// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whatever shows the reception history: told after every change to it.

namespace sorvel {

class HistoryView {
  public:
    virtual ~HistoryView() = default;
    // Called in the middle of logging or deleting; the history is consistent again only
    // once the engine's call has returned.
    virtual void RefreshHistory() = 0;
};

} // namespace sorvel
