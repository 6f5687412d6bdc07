// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The form's list box 121: the code book's sorted list, shown. The sorted list (without a
// window) stays the truth for items, item data and selection; the widget mirrors it, and a
// selection the user makes goes back into it. To the engine it is the code-book list that
// the reception names its codes through.

#include <QObject>
#include <optional>
#include <string>

#include "codebook/CDtmfD.h"
#include "engine/CodeBookView.h"

class QListWidget;

namespace sorvel::gui {

class CodeBookList : public QObject, public sorvel::CodeBookView {
    Q_OBJECT
  public:
    CodeBookList(sorvel::CDtmfD& document, QListWidget& widget);

    // Fills the sorted list from the book and shows it.
    void Fill();
    sorvel::CDtmfD::ListBox& Box() { return m_box; }
    // The book entry of the selected line, none when no line is selected.
    std::optional<sorvel::CDtmfD::Position> SelectedEntry() const;
    // Selects the first line whose title begins with `title`, case ignored, and shows it; the
    // selection stays when no line does or the title is empty.
    void SelectLineStartingWith(const std::string& title);
    // Whether the list has the focus as far as the Enter key cares: gained and not lost since.
    bool HasFocus() const { return m_bFocused; }

    // CodeBookView
    int16_t FindCode(const std::string& code) override;
    std::string ListLineText(int index) override;
    int SelectedListLine() override;
    void SelectListLine(int index) override;

  signals:
    void LineDoubleClicked();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowItems();
    void ShowSelection();
    void TakeUserSelection();

    sorvel::CDtmfD& m_document;
    sorvel::CDtmfD::ListBox m_box;
    QListWidget& m_widget;
    bool m_bShowing = false; // our own changes to the widget are not the user's
    bool m_bFocused = false;
};

} // namespace sorvel::gui
