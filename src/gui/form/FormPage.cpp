#include "form/FormPage.h"

#include <QPainter>

namespace sorvel::gui {

FormPage::FormPage(PaintFn paint, QWidget* parent) : QWidget(parent), m_paint(std::move(paint)) {}

void FormPage::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    m_paint(painter);
}

} // namespace sorvel::gui
