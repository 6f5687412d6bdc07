// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Asks for the changed title and send code of an existing code-book entry.

#include "CEntryDlgBase.h"

namespace sorvel::gui {

class CEntryEditDlg : public CEntryDlgBase {
  public:
    explicit CEntryEditDlg(QWidget* parent = nullptr);
};

} // namespace sorvel::gui
