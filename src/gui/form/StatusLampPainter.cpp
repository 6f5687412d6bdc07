/*
 * Stores the latest colour of each lamp and paints the whole row from that store. SetColour only
 * records, so a repaint has to come from elsewhere, and Paint leaves the painter's settings as it
 * found them.
 */
#include "form/StatusLampPainter.h"

#include <QFontMetrics>
#include <QPainter>

namespace sorvel::gui {

StatusLampPainter::StatusLampPainter()
{
    m_colours.fill(sorvel::kLampOff);
}

void StatusLampPainter::SetColour(sorvel::Lamp lamp, sorvel::LampColour colour)
{
    m_colours[static_cast<std::size_t>(lamp)] = colour;
    // One lamp is enough to show the row; the others appear in kLampOff.
    m_bShown = true;
}

void StatusLampPainter::Paint(QPainter& painter, const QFont& font) const
{
    if (!m_bShown)
        return;
    painter.save();
    painter.setFont(font);
    painter.setPen(QPen(Qt::black, 1));
    const QFontMetrics metrics(font);
    const int h = metrics.height();
    for (int i = 0; i < sorvel::kLampCount; ++i) {
        const int x = sorvel::kLampX[i];
        const sorvel::LampColour c = m_colours[static_cast<std::size_t>(i)];
        painter.setBrush(QColor(c.r, c.g, c.b));
        // The rectangle's right and bottom edges lie outside the circle, as with the platform's
        // ellipse.
        painter.drawEllipse(QRect(x, sorvel::kLampTop, sorvel::kLampDiameter - 1, sorvel::kLampDiameter - 1));
        // Centres the label on the lamps: for a row from 15 to 29 and a height of 12, top is 22 -
        // 6 = 16. drawText wants the baseline, hence the added ascent.
        const int top = (sorvel::kLampTop + sorvel::kLampBottom) / 2 - h / 2;
        painter.drawText(QPoint(x + 16, top + metrics.ascent()), QString::fromLatin1(sorvel::kLampLabel[i]));
    }
    painter.restore();
}

} // namespace sorvel::gui
