// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/FormPage.h"

#include <QResizeEvent>

namespace sorvel::gui {

FormPage::FormPage(QSize minimum, QWidget* parent) : QWidget(parent)
{
    setMinimumSize(minimum);
}

void FormPage::SetGrowingControl(QWidget* control)
{
    m_pGrowing = control;
    m_templateRect = control->geometry();
    PlaceGrowingControl();
}

void FormPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceGrowingControl();
}

void FormPage::PlaceGrowingControl()
{
    if (m_pGrowing == nullptr)
        return;
    // What the page has beyond the template goes to the control's width and height.
    const QSize extra = size() - minimumSize();
    QRect rect = m_templateRect;
    rect.setWidth(m_templateRect.width() + std::max(0, extra.width()));
    rect.setHeight(m_templateRect.height() + std::max(0, extra.height()));
    m_pGrowing->setGeometry(rect);
}

} // namespace sorvel::gui
