// SPDX-License-Identifier: GPL-3.0-or-later
#include "RadioGroup.h"

#include <QRadioButton>

namespace sorvel::gui {

void RadioGroup::Add(QRadioButton* button)
{
    m_group.addButton(button, static_cast<int>(m_group.buttons().size()));
}

void RadioGroup::Show(int index)
{
    // An exclusive group cannot clear its checked button, so clearing goes around it.
    m_group.setExclusive(false);
    for (QAbstractButton* button : m_group.buttons())
        button->setChecked(m_group.id(button) == index);
    m_group.setExclusive(true);
}

int16_t RadioGroup::Index() const
{
    return static_cast<int16_t>(m_group.checkedId());
}

} // namespace sorvel::gui
