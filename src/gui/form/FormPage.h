// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The surface the main form's controls sit on, at least the template's size. The form shows it
// in a scroll area, so that a main window smaller than the template scrolls instead of cutting
// the form off; a larger one stretches the page, and one control (the code-book list) follows
// its right and bottom edges while every other control keeps its place.

#include <QRect>
#include <QWidget>

namespace sorvel::gui {

class FormPage : public QWidget {
    Q_OBJECT
  public:
    // minimum: the template's size in pixels.
    FormPage(QSize minimum, QWidget* parent);

    // The control keeps its place and its right and bottom margins as the template has them.
    void SetGrowingControl(QWidget* control);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void PlaceGrowingControl();

    QWidget* m_pGrowing = nullptr;
    QRect m_templateRect; // its place at the template's size
};

} // namespace sorvel::gui
