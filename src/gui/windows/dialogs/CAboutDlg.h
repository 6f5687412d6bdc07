// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box: the application icon, the product name and the version.

#include <QDialog>

namespace sorvel::gui {

class CAboutDlg : public QDialog {
  public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

} // namespace sorvel::gui
