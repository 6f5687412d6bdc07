// SPDX-License-Identifier: GPL-3.0-or-later
#include "CEntryEditDlg.h"

namespace sorvel::gui {

// Gives CEntryDlgBase the layout of dialog 120, 113 units high.
CEntryEditDlg::CEntryEditDlg(QWidget* parent)
    : CEntryDlgBase({120, "登録データの変更", 181, 113, 154, 13, 93}, parent)
{
}

} // namespace sorvel::gui
