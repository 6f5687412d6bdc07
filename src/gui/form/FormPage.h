#pragma once
// The surface the main form's controls sit on, at the template's size. The form shows it in a
// scroll area, so that a main window smaller than the template scrolls instead of cutting the
// form off; the status lamps are painted on it by its owner.

#include <QWidget>
#include <functional>

namespace sorvel::gui {

class FormPage : public QWidget {
    Q_OBJECT
  public:
    using PaintFn = std::function<void(QPainter& painter)>;

    FormPage(PaintFn paint, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    PaintFn m_paint;
};

} // namespace sorvel::gui
