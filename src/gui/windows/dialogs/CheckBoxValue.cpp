#include "CheckBoxValue.h"

#include <QCheckBox>

namespace sorvel::gui {

void ShowCheckValue(QCheckBox* box, int value)
{
    // A click on an indeterminate box checks it, and from then on it toggles between two states.
    box->setTristate(value == 2);
    switch (value) {
    case 1: box->setCheckState(Qt::Checked); break;
    case 2:
        box->setCheckState(Qt::PartiallyChecked);
        QObject::connect(
            box, &QCheckBox::clicked, box, [box] { box->setTristate(false); }, Qt::SingleShotConnection);
        break;
    default: box->setCheckState(Qt::Unchecked); break;
    }
}

int16_t CheckValue(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    case Qt::Unchecked: break;
    }
    return 0;
}

} // namespace sorvel::gui
