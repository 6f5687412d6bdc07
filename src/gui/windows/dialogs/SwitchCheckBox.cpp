// SPDX-License-Identifier: GPL-3.0-or-later
#include "SwitchCheckBox.h"

namespace sorvel::gui {

SwitchCheckBox::SwitchCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}

void SwitchCheckBox::Show(int value)
{
    setTristate(value == 2);
    switch (value) {
    case 1: setCheckState(Qt::Checked); break;
    case 2: setCheckState(Qt::PartiallyChecked); break;
    default: setCheckState(Qt::Unchecked); break;
    }
}

int16_t SwitchCheckBox::Value() const
{
    switch (checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    case Qt::Unchecked: break;
    }
    return 0;
}

void SwitchCheckBox::nextCheckState()
{
    // A click on the indeterminate box checks it; from then on it has two states only.
    if (checkState() == Qt::PartiallyChecked) {
        setTristate(false);
        setCheckState(Qt::Checked);
        return;
    }
    QCheckBox::nextCheckState();
}

} // namespace sorvel::gui
