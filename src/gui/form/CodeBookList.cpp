// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/CodeBookList.h"

#include <QListWidget>

#include "common/QtText.h"

namespace sorvel::gui {

CodeBookList::CodeBookList(sorvel::CDtmfD::ListBox& box, QListWidget& widget)
    : QObject(&widget), m_box(box), m_widget(widget)
{
    m_widget.setSelectionMode(QAbstractItemView::SingleSelection);
    m_widget.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_widget.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(&m_widget, &QListWidget::itemSelectionChanged, this, &CodeBookList::TakeUserSelection);
    ShowItems();
}

void CodeBookList::ShowItems()
{
    m_bShowing = true;
    m_widget.clear();
    for (int i = 0; i < m_box.GetCount(); ++i)
        m_widget.addItem(FromCp932(m_box.GetText(i)));
    m_bShowing = false;
    ShowSelection();
}

void CodeBookList::ShowSelection()
{
    m_bShowing = true;
    const int sel = m_box.GetCurSel();
    if (sel < 0) {
        m_widget.clearSelection();
        m_widget.setCurrentRow(-1, QItemSelectionModel::Clear);
    } else {
        m_widget.setCurrentRow(sel, QItemSelectionModel::ClearAndSelect);
        m_widget.scrollToItem(m_widget.item(sel));
    }
    m_bShowing = false;
}

void CodeBookList::TakeUserSelection()
{
    if (m_bShowing)
        return;
    const QList<QListWidgetItem*> selected = m_widget.selectedItems();
    m_box.SetCurSel(selected.isEmpty() ? -1 : m_widget.row(selected.front()));
}

} // namespace sorvel::gui
