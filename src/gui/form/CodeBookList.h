// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shows the code book's sorted list in the form's list box 121. The sorted list (without a
// window) stays the truth for items, item data and selection; the widget mirrors it, and a
// selection the user makes goes back into it.

#include <QObject>

#include "codebook/CDtmfD.h"

class QListWidget;

namespace sorvel::gui {

class CodeBookList : public QObject {
    Q_OBJECT
  public:
    CodeBookList(sorvel::CDtmfD::ListBox& box, QListWidget& widget);

    // Shows the items and selection the sorted list holds now.
    void ShowItems();
    // Shows the sorted list's selection.
    void ShowSelection();

  private:
    void TakeUserSelection();

    sorvel::CDtmfD::ListBox& m_box;
    QListWidget& m_widget;
    bool m_bShowing = false; // our own changes to the widget are not the user's
};

} // namespace sorvel::gui
