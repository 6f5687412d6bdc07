// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A check box that exchanges a stored 0/1 switch. The value 2 shows the indeterminate state
// and reads back as 2 until the user clicks the box; any other value shows the box cleared.

#include <QCheckBox>
#include <cstdint>

namespace sorvel::gui {

class SwitchCheckBox : public QCheckBox {
  public:
    SwitchCheckBox(const QString& text, QWidget* parent);

    void Show(int value);
    int16_t Value() const;

  protected:
    void nextCheckState() override;
};

} // namespace sorvel::gui
