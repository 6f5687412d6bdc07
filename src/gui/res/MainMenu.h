// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's menu bar as a table: menus, their items with texts and command ids, and
// separators.

#include <QObject>
#include <functional>

class QMainWindow;
class QMenu;

namespace sorvel::gui {

struct MenuItem {
    int menu;         // which menu of the bar, from 0
    int id;           // command id; 0 for a separator
    const char* text; // UTF-8, '&' before the mnemonic
};

// The menu bar built from the tables. Choosing an item runs the command; whenever a menu opens
// its items are enabled as the command's current state says.
class MainMenu : public QObject {
    Q_OBJECT
  public:
    using RunFn = std::function<void(int id)>;
    using EnabledFn = std::function<bool(int id)>;

    MainMenu(QMainWindow& frame, RunFn run, EnabledFn enabled);

  private:
    void UpdateItems(QMenu* menu);

    RunFn m_run;
    EnabledFn m_enabled;
};

} // namespace sorvel::gui
