// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every message box of the windows goes through here, so that tests can answer them: a test
// installs a responder that records what was asked and gives the answer, and no real modal
// box ever opens under it.

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

namespace sorvel::gui {

enum class BoxButtons { kOk, kOkCancel };
enum class BoxIcon { kNone, kInformation, kExclamation, kStop, kQuestion };
enum class BoxAnswer { kOk, kCancel };

struct BoxRequest {
    QWidget* owner; // null for a box without owner window
    QString text;
    QString caption;
    BoxIcon icon;
    BoxButtons buttons;
    bool modal = true; // false: a note, shown without waiting for the user
};

class MessageBox {
  public:
    using Responder = std::function<BoxAnswer(const BoxRequest&)>;

    // Shows a modal box and returns the user's answer (Cancel also for closing the box).
    static BoxAnswer Show(QWidget* owner, const QString& text, const QString& caption,
                          BoxIcon icon = BoxIcon::kNone, BoxButtons buttons = BoxButtons::kOk);

    // Shows a box with one OK button and returns at once: the program goes on while it is
    // open, and it goes away when the user closes it.
    static void ShowNote(QWidget* owner, const QString& text, const QString& caption, BoxIcon icon);

    // Tests: every box from now on goes to the responder instead; an empty one restores the
    // real boxes.
    static void SetResponder(Responder responder);

  private:
    static Responder& CurrentResponder();
};

} // namespace sorvel::gui
