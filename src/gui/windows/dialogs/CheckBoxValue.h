#pragma once
// A check box that exchanges a stored 0/1 switch. The value 2 is the indeterminate state and
// reads back as 2 until the user clicks the box; any other value shows the box cleared.

#include <cstdint>

class QCheckBox;

namespace sorvel::gui {

void ShowCheckValue(QCheckBox* box, int value);
int16_t CheckValue(const QCheckBox* box);

} // namespace sorvel::gui
