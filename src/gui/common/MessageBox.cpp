#include "common/MessageBox.h"

#include <QPushButton>
#include <QWidget>

namespace sorvel::gui {
namespace {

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
    box.exec();
    return box.clickedButton() == ok ? BoxAnswer::kOk : BoxAnswer::kCancel;
}

void MessageBox::ShowNote(QWidget* owner, const QString& text, const QString& caption, BoxIcon icon)
{
    const BoxRequest request{owner, text, caption, icon, BoxButtons::kOk, false};
    if (const Responder& responder = CurrentResponder()) {
        responder(request);
        return;
    }
    auto* box = new QMessageBox(ToQtIcon(icon), caption, text, QMessageBox::NoButton, owner);
    box->setObjectName(QStringLiteral("MessageNote"));
    box->setDefaultButton(box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

} // namespace sorvel::gui
