// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/history/TabStopDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextOption>

namespace sorvel::gui {

// Paints a cell in two passes: the style draws everything but the text, then the text is laid over
// it with a QTextOption whose tab stops lie m_tabPixels apart. The work is done on a copy of the
// view's option, and the painter's state is saved and restored around the text, so neither change
// reaches the next cell.
TabStopDelegate::TabStopDelegate(int tabPixels, QObject* parent)
    : QStyledItemDelegate(parent), m_tabPixels(tabPixels)
{
}

void TabStopDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    item.text.clear(); // the style draws background, selection and focus; the text comes below
    const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
    layout.setWrapMode(QTextOption::NoWrap);
    // With a distance of 48, the text after a tab starts at the next multiple of 48 from the
    // text's left edge.
    layout.setTabStopDistance(m_tabPixels);
    const bool selected = item.state & QStyle::State_Selected;
    const QPalette::ColorGroup group =
        (item.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    // Without wrapping a long line runs on past the cell; the clip keeps it out of its neighbours.
    painter->setClipRect(textRect);
    painter->drawText(QRectF(textRect), text, layout);
    painter->restore();
}

} // namespace sorvel::gui
