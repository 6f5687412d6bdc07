// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The voice-record browser (dialog 106): a modal dialog that walks the directories from the
// process's current directory, lists the wave files (or all files), shows the comment of
// the selected file, telling the program's voice records apart by their signature, and
// plays it. Navigation changes the current directory, which stays changed afterwards.

#include <QDialog>

#include "log/VoiceRecordPlayer.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace sorvel::gui {

class CVoiceBrowserDlg : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kDialogId = 106;
    static constexpr int kCommentId = 166;
    static constexpr int kFileListId = 167;
    static constexpr int kPlayId = 168;
    static constexpr int kDirectoryId = 170;
    static constexpr int kFileTypeId = 171;
    static constexpr int kStopId = 172;
    static constexpr int kCloseId = 1;

    explicit CVoiceBrowserDlg(QWidget* parent = nullptr);
    ~CVoiceBrowserDlg() override;

    // Rebuilds the file list and the directory text; false when the directory cannot be read.
    bool FillFileList();
    // Play while a readable file is selected and nothing plays, stop while something plays.
    void UpdateButtons();

    bool IsPlaying() const { return m_player.IsPlaying(); }

  protected:
    void done(int result) override;

  private:
    void OnSelectionChange();
    void OnDoubleClick();
    void OnFileTypeChange();
    void OnPlay();
    void OnStop();
    void EnterDirectory(const QByteArray& name);

    // The data exchange: the selected line and the edits into the members, and back.
    void ReadControls();
    void WriteControls();
    int SelectedRow() const;

    QPushButton* m_stop;
    QPushButton* m_play;
    QComboBox* m_fileType;
    QListWidget* m_fileList;
    QLineEdit* m_commentEdit;
    QLineEdit* m_directoryEdit;
    QString m_strSelection; // text of the selected line; empty when none
    QString m_strComment;
    QString m_strDirectory;
    bool m_bPlayable = false; // the selected line is a file that could be read
    VoiceRecordPlayer m_player;
};

} // namespace sorvel::gui
