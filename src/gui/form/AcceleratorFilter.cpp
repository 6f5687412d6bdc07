// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/AcceleratorFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>

#include "res/AcceleratorTable.h"

namespace sorvel::gui {

AcceleratorFilter::AcceleratorFilter(QWidget& window, RunFn run) : m_window(window), m_run(std::move(run))
{
    // Key events go to whichever control has the focus, so the whole application is watched
    // and only the window's own controls are served.
    qApp->installEventFilter(this);
}

AcceleratorFilter::~AcceleratorFilter()
{
    qApp->removeEventFilter(this);
}

bool AcceleratorFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != &m_window || QApplication::activePopupWidget() != nullptr)
        return false;
    // The menu bar's keyboard mode (after Alt) keeps its keys for the menus.
    if (qobject_cast<QMenuBar*>(widget) != nullptr)
        return false;
    const int id = AcceleratorCommand(*static_cast<QKeyEvent*>(event));
    if (id == 0)
        return false;
    event->accept();
    if (type == QEvent::KeyPress)
        m_run(id);
    return true;
}

} // namespace sorvel::gui
