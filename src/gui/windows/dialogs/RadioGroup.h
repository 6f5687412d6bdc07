// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A group of radio buttons that exchanges the position of its selected button: an index that
// matches no button shows none selected, and none selected reads back as -1.

#include <QButtonGroup>
#include <cstdint>

class QRadioButton;

namespace sorvel::gui {

class RadioGroup {
  public:
    // Buttons are numbered in the order they are added.
    void Add(QRadioButton* button);
    void Show(int index);
    int16_t Index() const;

  private:
    QButtonGroup m_group;
};

} // namespace sorvel::gui
