// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/CodeBookList.h"

#include <QEvent>
#include <QListWidget>

#include "common/QtText.h"

namespace sorvel::gui {

// The widget is the QObject parent, so this object is deleted with it. The last call shows m_box
// as it stands; the book's entries arrive with Fill.
CodeBookList::CodeBookList(sorvel::CDtmfD& document, QListWidget& widget)
    : QObject(&widget), m_document(document), m_widget(widget)
{
    m_widget.setSelectionMode(QAbstractItemView::SingleSelection);
    m_widget.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_widget.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(&m_widget, &QListWidget::itemSelectionChanged, this, &CodeBookList::TakeUserSelection);
    connect(&m_widget, &QListWidget::itemDoubleClicked, this, &CodeBookList::LineDoubleClicked);
    m_widget.installEventFilter(this);
    ShowItems();
}

void CodeBookList::Fill()
{
    m_document.FillListBox(m_box);
    ShowItems();
}

std::optional<sorvel::CDtmfD::Position> CodeBookList::SelectedEntry() const
{
    // The index comes from m_box, not from the widget, so a user's selection counts once
    // TakeUserSelection has stored it there.
    return m_box.GetItemData(m_box.GetCurSel());
}

void CodeBookList::SelectLineStartingWith(const std::string& title)
{
    m_box.SelectString(-1, title);
    ShowSelection();
}

int16_t CodeBookList::FindCode(const std::string& code)
{
    return m_document.FindCode(m_box, code);
}

std::string CodeBookList::ListLineText(int index)
{
    return m_box.GetText(index);
}

int CodeBookList::SelectedListLine()
{
    return m_box.GetCurSel();
}

void CodeBookList::SelectListLine(int index)
{
    m_box.SetCurSel(index);
    ShowSelection();
}

void CodeBookList::ShowItems()
{
    // While the flag is up TakeUserSelection ignores the widget's signals. Otherwise clearing the
    // rows could write -1 into m_box and lose the selection before ShowSelection reads it.
    m_bShowing = true;
    m_widget.clear();
    // Rows are added in m_box order, so row n of the widget is line n of m_box; ShowSelection and
    // TakeUserSelection pass indexes across on that basis.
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
        // clearSelection leaves the current row in place, so it is reset as well.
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
    // An emptied selection is stored as -1, which ShowSelection treats as no line.
    m_box.SetCurSel(selected.isEmpty() ? -1 : m_widget.row(selected.front()));
}

bool CodeBookList::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == &m_widget && (type == QEvent::FocusIn || type == QEvent::FocusOut))
        m_bFocused = type == QEvent::FocusIn;
    return QObject::eventFilter(watched, event);
}

} // namespace sorvel::gui
