// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help window: the program's HTML help pages in a browser with contents, back and
// forward buttons. There is one help window per program; asking again shows the new page in
// it and raises it.

#include <QString>
#include <QWidget>

#include "windows/help/HelpDirectory.h"

class QPushButton;
class QTextBrowser;

namespace sorvel::gui {

class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    HelpWindow(const QString& directory, QWidget* parent);

    // "index" is the contents, "usinghelp" how to use this window, any other page name its
    // page; "name#anchor" goes to a place on the page. An unknown name shows the contents.
    void ShowPage(const QString& page);

    const QString& Directory() const { return m_strDirectory; }
    QTextBrowser* Browser() const { return m_pBrowser; }

  private:
    QString m_strDirectory;
    QTextBrowser* m_pBrowser;
    QPushButton* m_pBack;
    QPushButton* m_pForward;
};

// Opens the help window at `page` (see ShowPage), raised if it is already open. Without help
// pages it says so in a message box instead.
void ShowHelp(QWidget* parent, const QString& page);

// ShowHelp from the pages in `directory`; returns the window, or null after the message box.
HelpWindow* ShowHelpFrom(QWidget* parent, const QString& directory, const QString& page);

} // namespace sorvel::gui
