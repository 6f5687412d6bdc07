// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/MessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QWidget>

namespace sorvel::gui {
namespace {

// Puts up message boxes, either modal ones that return an answer or notes that leave the caller
// running. Show and ShowNote both pack their arguments into a BoxRequest and hand it to the shared
// responder if one is set, so no Qt box is created then. Otherwise the icon is mapped to Qt's, and
// a modal box is also widened to fit its caption.
QMessageBox::Icon ToQtIcon(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::kInformation: return QMessageBox::Information;
    case BoxIcon::kExclamation: return QMessageBox::Warning;
    case BoxIcon::kStop: return QMessageBox::Critical;
    case BoxIcon::kQuestion: return QMessageBox::Question;
    case BoxIcon::kNone: break;
    }
    return QMessageBox::NoIcon;
}

// What a title bar needs beside its caption: the window menu, the minimise, maximise and close
// buttons and the frame.
constexpr int kTitleBarExtraPx = 160;

// A box sizes itself to its text; a short text would leave it narrower than its caption, which
// the window manager then cuts to "…".
void WidenForCaption(QMessageBox& box, const QString& caption)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr)
        return;
    const int wanted = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caption) +
                       kTitleBarExtraPx;
    // The empty spacer goes into a new last row across all columns, so its width becomes a minimum
    // for the whole box: a caption of 200 px asks for 360.
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0,
                  1, grid->columnCount());
}

} // namespace

MessageBox::Responder& MessageBox::CurrentResponder()
{
    static Responder responder;
    return responder;
}

void MessageBox::SetResponder(Responder responder)
{
    CurrentResponder() = std::move(responder);
}

BoxAnswer MessageBox::Show(QWidget* owner, const QString& text, const QString& caption, BoxIcon icon,
                           BoxButtons buttons)
{
    const BoxRequest request{owner, text, caption, icon, buttons};
    if (const Responder& responder = CurrentResponder())
        return responder(request);

    QMessageBox box(ToQtIcon(icon), caption, text, QMessageBox::NoButton, owner);
    box.setObjectName(QStringLiteral("MessageBox"));
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    if (buttons == BoxButtons::kOkCancel)
        box.addButton(QStringLiteral("ｷｬﾝｾﾙ"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    WidenForCaption(box, caption);
    box.exec();
    // With two buttons, Escape or closing the box counts as the RejectRole button, so it gives
    // kCancel.
    return box.clickedButton() == ok ? BoxAnswer::kOk : BoxAnswer::kCancel;
}

void MessageBox::ShowNote(QWidget* owner, const QString& text, const QString& caption, BoxIcon icon)
{
    // The last value marks the request as not modal, which is how a responder tells a note from a
    // box that waits.
    const BoxRequest request{owner, text, caption, icon, BoxButtons::kOk, false};
    if (const Responder& responder = CurrentResponder()) {
        responder(request);
        return;
    }
    // On the heap, because the box outlives this call; WA_DeleteOnClose frees it when the user
    // closes it.
    auto* box = new QMessageBox(ToQtIcon(icon), caption, text, QMessageBox::NoButton, owner);
    box->setObjectName(QStringLiteral("MessageNote"));
    box->setDefaultButton(box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

} // namespace sorvel::gui
