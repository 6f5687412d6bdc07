// SPDX-License-Identifier: GPL-3.0-or-later
#include "CEntryDlg.h"

namespace sorvel::gui {

// Gives CEntryDlgBase the layout of dialog 102, 112 units high.
CEntryDlg::CEntryDlg(QWidget* parent)
    : CEntryDlgBase({102, "送信コードの登録", 181, 112, 155, 12, 92}, parent)
{
}

} // namespace sorvel::gui
