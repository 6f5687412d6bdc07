// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/help/HelpKey.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

#include "windows/help/HelpWindow.h"

namespace sorvel::gui {
namespace {

// Ties F1 to help pages. A window carries its page name as a dynamic property, and AddHelpKey also
// gives it a shortcut that opens the page. Message boxes and file dialogs have no such shortcut,
// so an event filter on the application catches F1 there and looks up the page of the window that
// owns them.
constexpr char kHelpPageProperty[] = "sorvelHelpPage";
const QString kContents = QStringLiteral("index");

// The page of the nearest window above `widget` that names one.
QString PageAbove(const QWidget* widget)
{
    for (; widget != nullptr; widget = widget->parentWidget()) {
        const QVariant page = widget->property(kHelpPageProperty);
        if (page.isValid())
            return page.toString();
    }
    return kContents;
}

class StandardDialogHelpKey : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr)
            return false;
        // The key goes to the widget with the focus, such as a button, so the dialog type is
        // tested on its top-level window.
        QWidget* window = widget->window();
        if (qobject_cast<QMessageBox*>(window) == nullptr && qobject_cast<QFileDialog*>(window) == nullptr)
            return false;
        ShowHelp(window, PageAbove(window->parentWidget()));
        return true;
    }
};

} // namespace

void AddHelpKey(QWidget* window, const QString& page)
{
    SetHelpPage(window, page);
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window, [window, page] { ShowHelp(window, page); });
}

void SetHelpPage(QWidget* window, const QString& page)
{
    window->setProperty(kHelpPageProperty, page);
}

void AddHelpKeyToStandardDialogs()
{
    // The QPointer becomes null when the application object deletes the filter, so a later
    // application object gets a new one.
    static QPointer<StandardDialogHelpKey> filter;
    if (filter)
        return;
    filter = new StandardDialogHelpKey(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

} // namespace sorvel::gui
