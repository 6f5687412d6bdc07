// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/MainMenu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "res/FormCommands.h"

namespace sorvel::gui {

namespace {

// Builds a menu bar from two tables and ties it to two callbacks. The menus are made first,
// because each item refers to its menu by index in kTitles; items then appear in table order. An
// action's command id goes to m_run when it is chosen and to m_enabled when its menu is about to
// open.
constexpr const char* kTitles[] = {"ﾌｧｲﾙ(&F)", "コード編集", "設定", "ﾍﾙﾌﾟ(&H)"};

constexpr MenuItem kItems[] = {
    {0, ID_ANALYSE_WAVE, "ｳｪｰﾌﾞﾌｧｲﾙの解析"},
    {0, ID_VOICE_BROWSER, "音声記録の参照"},
    {0, 0, nullptr},
    {0, ID_APP_EXIT, "終了(&X)"},
    {1, ID_COPY_ALL, "全コピー(&C)"},
    {1, ID_CUT_ALL, "全切り取り(&X)"},
    {1, ID_PASTE, "貼り付け(&V)"},
    {1, ID_CODE_WINDOW, "拡張窓(&W)"},
    {2, ID_SETUP, "動作設定(&M)"},
    {3, ID_HELP_INDEX, "目次(&C)"},
    {3, ID_HELP_USING, "ヘルプの使い方(&H)"},
    {3, 0, nullptr},
    {3, ID_APP_ABOUT, "バージョン情報(&A)..."},
};

} // namespace

// The frame is the QObject parent and so deletes this object; the connections name it as context
// and end with it.
MainMenu::MainMenu(QMainWindow& frame, RunFn run, EnabledFn enabled)
    : QObject(&frame), m_run(std::move(run)), m_enabled(std::move(enabled))
{
    QMenuBar* bar = frame.menuBar();
    QMenu* menus[std::size(kTitles)];
    for (std::size_t i = 0; i < std::size(kTitles); ++i) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(kTitles[i]));
        menus[i] = menu;
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateItems(menu); });
    }
    for (const MenuItem& item : kItems) {
        QMenu* menu = menus[item.menu];
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        // The accelerators are a table of their own, as in the resources: no shortcut here.
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        action->setData(item.id);
        const int id = item.id;
        connect(action, &QAction::triggered, this, [this, id] { m_run(id); });
    }
}

void MainMenu::UpdateItems(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        // Separators carry no command id; asking about one would pass 0 to m_enabled.
        if (!action->isSeparator())
            action->setEnabled(m_enabled(action->data().toInt()));
    }
}

} // namespace sorvel::gui
