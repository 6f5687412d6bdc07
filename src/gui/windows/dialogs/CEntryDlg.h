// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Asks for the title and send code of a new code-book entry.

#include "CEntryDlgBase.h"

namespace sorvel::gui {

class CEntryDlg : public CEntryDlgBase {
  public:
    explicit CEntryDlg(QWidget* parent = nullptr);
};

} // namespace sorvel::gui
