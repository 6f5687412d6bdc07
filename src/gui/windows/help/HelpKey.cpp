#include "windows/help/HelpKey.h"

#include <QShortcut>
#include <QWidget>

#include "windows/help/HelpWindow.h"

namespace sorvel::gui {

void AddHelpKey(QWidget* window, const QString& page)
{
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window, [window, page] { ShowHelp(window, page); });
}

} // namespace sorvel::gui
