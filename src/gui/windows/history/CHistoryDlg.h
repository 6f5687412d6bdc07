// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reception history window (dialog 105): a modeless window over the engine's history
// with one line per entry, sorted by its text, from which the user deletes the oldest entry,
// plays an entry's voice record and saves it as a WAVE file.
//
// One object lives as long as the main form; its window is shown by OpenHistory and hidden
// again by CloseHistory, and only an open window follows the history.

#include <QDialog>
#include <QTimer>

#include "log/VoiceRecordPlayer.h"

class QListWidget;
class QPushButton;

namespace sorvel {
class CDtmfEngine;
class Clock;
class CRecHist;
} // namespace sorvel

namespace sorvel::gui {

class CHistoryDlg : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kDialogId = 105;
    static constexpr int kListId = 146;
    static constexpr int kDeleteFirstId = 150;
    static constexpr int kPlayId = 162;
    static constexpr int kSaveId = 163;
    static constexpr int kCloseId = 1;
    static constexpr int kFillTimerId = 666;
    static constexpr int kFillTimerMs = 10;

    // The view is the main form, the owner of the window; the clock gives the lines' local times.
    CHistoryDlg(CDtmfEngine& engine, Clock& clock, QWidget* view);
    ~CHistoryDlg() override;

    void OpenHistory();
    void CloseHistory();
    bool IsOpen() const { return m_bOpen; }

    // Brings the lines up to date with the history; nothing while the window is closed.
    void RefreshHistory();
    // Enables play and save for the selected line; its index, or -1.
    int UpdateButtons();

    bool IsPlaying() const { return m_player.IsPlaying(); }

  protected:
    void reject() override; // Esc and the window's close box close it like "閉じる"

  private:
    void OnDeleteFirstEntry();
    void OnPlayVoice();
    void OnSave();

    // The entry of a line, or null when the line has none that is still in the history.
    CRecHist* EntryOfLine(int row) const;
    bool InHistory(const CRecHist* entry) const;
    void AddLine(CRecHist* entry);

    CDtmfEngine& m_engine;
    Clock& m_clock;
    QPushButton* m_save;
    QPushButton* m_play;
    QListWidget* m_list;
    bool m_bOpen = false;
    VoiceRecordPlayer m_player;
    QTimer m_fillTimer; // fills the list once the window is up
};

} // namespace sorvel::gui
