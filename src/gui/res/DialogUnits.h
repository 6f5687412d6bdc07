// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dialog templates give positions in dialog units; here they become pixels of the dialog's
// font: x = dlu × average character width / 4, y = dlu × character height / 8. The average
// width is that of the Latin letters, as the dialog base units were measured, not the font's
// own average (which a Japanese font takes from its full-width glyphs).

#include <QFont>
#include <QRect>
#include <QWidget>

namespace sorvel::gui {

// The font of every dialog and form: a Japanese Gothic at the size of the system font.
QFont DialogFont();

class DialogUnits {
  public:
    explicit DialogUnits(const QFont& font = DialogFont());

    int X(int dlu) const { return dlu * m_baseX / 4; }
    int Y(int dlu) const { return dlu * m_baseY / 8; }
    QRect Rect(int x, int y, int width, int height) const { return QRect(X(x), Y(y), X(width), Y(height)); }
    QSize Size(int width, int height) const { return QSize(X(width), Y(height)); }
    // Puts the widget at the rectangle, in its parent's coordinates.
    void Place(QWidget* widget, int x, int y, int width, int height) const;

    int BaseX() const { return m_baseX; }
    int BaseY() const { return m_baseY; }

  private:
    int m_baseX; // average Latin letter width, pixels
    int m_baseY; // character height, pixels
};

// Gives a control its resource id: the object name is the id in decimal, so that tests and
// accessibility tools find it, and the property "controlId" holds it as a number.
void SetControlId(QWidget* widget, int id);
// The descendant of `root` with that resource id, or null.
QWidget* FindControl(const QWidget* root, int id);
// The descendant of that type with that resource id, or null. A window's dialogs are its
// descendants too, and a dialog's id may equal a control's (dialog 105 and the key "4").
template <typename T> T* FindControl(const QWidget* root, int id)
{
    return root->findChild<T*>(QString::number(id));
}

} // namespace sorvel::gui
