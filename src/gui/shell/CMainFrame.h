// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main frame: the window around the main form, with the caption "Sorvelintaka - <title>".
// It remembers its outer rectangle in the settings on every change of size (moves alone
// store nothing) and tells its owner when it is being closed.

#include <QMainWindow>
#include <QMargins>
#include <QString>

#include "shell/Settings.h"

namespace sorvel::gui {

class CMainFrame : public QMainWindow {
    Q_OBJECT

  public:
    static constexpr char kWindowTitle[] = "Sorvelintaka";

    // Placed at the rectangle the settings remember; rectangle changes go back into them.
    explicit CMainFrame(Settings& settings, QWidget* parent = nullptr);

    // The caption: the window title, " - ", the document's title.
    void SetDocumentTitle(const QString& title);

  signals:
    // The window is closing (the menu's exit, the window manager, a signal, the logout); the
    // handler runs the shutdown while the window still stands.
    void Closing();

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    static constexpr int kFrameWaitMs = 500; // a window manager's answer to the mapping

    void PlaceAt(const QRect& frame);
    void FitFrameToWanted();
    // While the window is normal: its frame margins and outer rectangle, for a later restore.
    void NoteNormalFrame();
    void StoreRectangle();

    Settings& m_settings;
    QRect m_wanted;          // the outer rectangle asked for at creation
    bool m_bPlaced = false;  // the frame has been allowed for
    QMargins m_frameMargins; // of the normal window, as last seen
    QRect m_lastNormalFrame; // the outer rectangle of the normal window, as last seen
    bool m_bClosing = false; // Closing has been emitted
};

} // namespace sorvel::gui
