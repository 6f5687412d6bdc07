// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/DialogUnits.h"

#include <QFontMetrics>
#include <QWidget>

namespace sorvel::gui {

// Chooses the dialog font, scales dialog units to pixels by that font's measurements, and finds
// widgets by numeric id through their object names.
QFont DialogFont()
{
    // 16 pixels high like the Japanese system font, whose dialog base units were 8 × 16.
    QFont font(QStringLiteral("IPAGothic"));
    font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("IPAexGothic"),
                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL Gothic"),
                      QStringLiteral("TakaoGothic"), QStringLiteral("sans-serif")});
    font.setPixelSize(16);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    static const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The string has 52 letters, so dividing by 26 gives twice the average width, and adding 1
    // before halving rounds it: an advance of 390 gives 15, then 16 / 2 = 8.
    m_baseX = (metrics.horizontalAdvance(kLetters) / 26 + 1) / 2;
    m_baseY = metrics.height();
    // A base of 0 would shrink every rectangle to nothing.
    if (m_baseX < 1)
        m_baseX = 1;
    if (m_baseY < 1)
        m_baseY = 1;
}

void DialogUnits::Place(QWidget* widget, int x, int y, int width, int height) const
{
    widget->setGeometry(Rect(x, y, width, height));
}

void SetControlId(QWidget* widget, int id)
{
    widget->setObjectName(QString::number(id));
    widget->setProperty("controlId", id);
}

QWidget* FindControl(const QWidget* root, int id)
{
    return root->findChild<QWidget*>(QString::number(id));
}

} // namespace sorvel::gui
