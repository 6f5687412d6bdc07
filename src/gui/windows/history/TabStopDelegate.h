// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws list lines with their tab characters expanded at fixed tab stops, as the list boxes
// of the dialogs do (every 32 dialog units), so the columns of a line meet the headings.

#include <QStyledItemDelegate>

namespace sorvel::gui {

class TabStopDelegate : public QStyledItemDelegate {
  public:
    TabStopDelegate(int tabPixels, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  private:
    int m_tabPixels;
};

} // namespace sorvel::gui
