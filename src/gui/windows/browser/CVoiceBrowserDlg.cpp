// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/browser/CVoiceBrowserDlg.h"

#include <unistd.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <filesystem>

#include "common/MessageBox.h"
#include "common/QtText.h"
#include "res/DialogUnits.h"
#include "res/Texts.h"
#include "sound/VoiceRecord.h"
#include "windows/browser/DirectoryLines.h"
#include "windows/help/HelpKey.h"

namespace sorvel::gui {

namespace {

// Files are opened and directories entered by these bytes, not by the item's text, which is for
// display and for finding the selection again.
constexpr int kNameRole = Qt::UserRole;          // QByteArray: the name as the file system has it
constexpr int kDirectoryRole = Qt::UserRole + 1; // bool


// With auto-default off, a focused button does not take over the Enter key; that stays with the
// one button the constructor makes the default.
QPushButton* MakeButton(QWidget* parent, const DialogUnits& du, int id, const QString& text, int y)
{
    auto* button = new QPushButton(text, parent);
    SetControlId(button, id);
    button->setAutoDefault(false);
    du.Place(button, 200, y, 44, 14);
    return button;
}

QLineEdit* MakeReadOnlyEdit(QWidget* parent, const DialogUnits& du, int id, const QString& name, int x, int y,
                           int w)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    edit->setAccessibleName(name);
    edit->setReadOnly(true);
    du.Place(edit, x, y, w, 12);
    return edit;
}

} // namespace

CVoiceBrowserDlg::CVoiceBrowserDlg(QWidget* parent) : QDialog(parent), m_player([this] { UpdateButtons(); })
{
    SetControlId(this, kDialogId);
    setWindowTitle(QStringLiteral("音声記録の参照"));
    setFont(DialogFont());
    AddHelpKey(this, QStringLiteral("browser"));
    const DialogUnits du(font());
    setFixedSize(du.Size(248, 111));

    du.Place(new QLabel(QStringLiteral("ｺﾒﾝﾄ"), this), 5, 3, 40, 8);
    m_commentEdit = MakeReadOnlyEdit(this, du, kCommentId, QStringLiteral("ｺﾒﾝﾄ"), 5, 11, 239);
    m_fileList = new QListWidget(this);
    SetControlId(m_fileList, kFileListId);
    m_fileList->setAccessibleName(QStringLiteral("ドライブ・ディレクトリ・ファイルの一覧"));
    m_fileList->setSelectionMode(QAbstractItemView::SingleSelection);
    du.Place(m_fileList, 5, 28, 93, 77);
    du.Place(new QLabel(QStringLiteral("ﾃﾞｨﾚｸﾄﾘ"), this), 103, 32, 60, 8);
    m_directoryEdit = MakeReadOnlyEdit(this, du, kDirectoryId, QStringLiteral("ﾃﾞｨﾚｸﾄﾘ"), 103, 41, 140);
    du.Place(new QLabel(QStringLiteral("ﾌｧｲﾙの種類"), this), 104, 60, 60, 8);
    m_fileType = new QComboBox(this);
    SetControlId(m_fileType, kFileTypeId);
    m_fileType->setAccessibleName(QStringLiteral("ﾌｧｲﾙの種類"));
    du.Place(m_fileType, 104, 70, 88, 13);
    m_play = MakeButton(this, du, kPlayId, QStringLiteral("再生"), 61);
    m_stop = MakeButton(this, du, kStopId, QStringLiteral("停止"), 77);
    auto* close = MakeButton(this, du, kCloseId, QStringLiteral("閉じる"), 95);
    close->setDefault(true);

    m_fileType->addItem(QStringLiteral("ｳｪｰﾌﾞ(*.wav)"));
    m_fileType->addItem(QStringLiteral("すべて(*.*)"));
    m_fileType->setCurrentIndex(0);
    // The first fill needs the list, the type box and both buttons to exist, and it runs before
    // the signals are connected, so no handler sees a half-built dialog.
    FillFileList();
    WriteControls();

    connect(m_fileList, &QListWidget::itemSelectionChanged, this, &CVoiceBrowserDlg::OnSelectionChange);
    connect(m_fileList, &QListWidget::itemDoubleClicked, this, &CVoiceBrowserDlg::OnDoubleClick);
    connect(m_fileType, &QComboBox::currentIndexChanged, this, &CVoiceBrowserDlg::OnFileTypeChange);
    connect(m_play, &QPushButton::clicked, this, &CVoiceBrowserDlg::OnPlay);
    connect(m_stop, &QPushButton::clicked, this, &CVoiceBrowserDlg::OnStop);
    connect(close, &QPushButton::clicked, this, [this] {
        ReadControls();
        accept();
    });
}

CVoiceBrowserDlg::~CVoiceBrowserDlg() = default;

// accept(), reject() and closing the window all end here, so playback stops whichever way the
// dialog is left.
void CVoiceBrowserDlg::done(int result)
{
    m_player.Stop();
    QDialog::done(result);
}

// Lists the process's current directory with the chosen filter. False means it could not be read;
// the list is then empty, but the directory text is renewed all the same. The edits show the new
// state only after WriteControls.
bool CVoiceBrowserDlg::FillFileList()
{
    // Clearing a list with a selection would otherwise run OnSelectionChange in the middle of the
    // refill.
    const QSignalBlocker blocker(m_fileList);
    m_fileList->clear();
    const auto lines =
        ListCurrentDirectory(m_fileType->currentIndex() == 1 ? FileKinds::kAll : FileKinds::kWave);
    if (lines) {
        for (const DirectoryLine& line : *lines) {
            auto* item = new QListWidgetItem(line.text, m_fileList);
            item->setData(kNameRole, line.name);
            item->setData(kDirectoryRole, line.directory);
        }
    }
    m_strDirectory = CurrentDirectoryText();
    UpdateButtons();
    return lines.has_value();
}

// Play and Stop are never enabled together. The player's callback comes here too, so the buttons
// follow a change in playback that no click caused.
void CVoiceBrowserDlg::UpdateButtons()
{
    m_play->setEnabled(m_bPlayable && !m_player.IsPlaying());
    m_stop->setEnabled(m_player.IsPlaying());
}

// Goes by the selection, not the current row, because a list can have a current item that is not
// selected. -1 means none.
int CVoiceBrowserDlg::SelectedRow() const
{
    const QList<QListWidgetItem*> selected = m_fileList->selectedItems();
    return selected.isEmpty() ? -1 : m_fileList->row(selected.constFirst());
}

// The selection is kept as text because a refill deletes the items; WriteControls looks the text
// up again in the new list.
void CVoiceBrowserDlg::ReadControls()
{
    const int row = SelectedRow();
    m_strSelection = row >= 0 ? m_fileList->item(row)->text() : QString();
}

void CVoiceBrowserDlg::WriteControls()
{
    {
        // Selecting the item would otherwise call OnSelectionChange, which itself ends in
        // WriteControls.
        const QSignalBlocker blocker(m_fileList);
        // By the whole name: names that differ only in case or by an ending are other files.
        const QList<QListWidgetItem*> found =
            m_strSelection.isEmpty()
                ? QList<QListWidgetItem*>()
                : m_fileList->findItems(m_strSelection, Qt::MatchExactly | Qt::MatchCaseSensitive);
        m_fileList->setCurrentItem(found.isEmpty() ? nullptr : found.constFirst());
        if (found.isEmpty())
            m_fileList->clearSelection();
    }
    // This happens, for example, when a selected text file drops out of the list as the filter
    // goes back to *.wav.
    if (SelectedRow() < 0)
        m_bPlayable = false; // nothing selected is nothing to play
    m_commentEdit->setText(m_strComment);
    // Puts the cursor at the front so that a text longer than the field shows its beginning.
    m_commentEdit->setCursorPosition(0);
    m_directoryEdit->setText(m_strDirectory);
    UpdateButtons();
}

// Sets the comment line and whether Play is allowed. A directory or a file whose comment cannot be
// loaded is not playable; with nothing selected, the previous comment stays.
void CVoiceBrowserDlg::OnSelectionChange()
{
    ReadControls();
    m_bPlayable = false;
    const int row = SelectedRow();
    if (row >= 0 && m_fileList->item(row)->data(kDirectoryRole).toBool()) {
        m_strComment = QStringLiteral("ディレクトリ");
    } else if (row >= 0) {
        CWaveIO wave;
        if (wave.LoadComment(m_fileList->item(row)->data(kNameRole).toByteArray().toStdString()) != kLoadOk) {
            m_strComment = QStringLiteral("対象外ファイル");
        } else {
            // The signature decides only the text shown: a wave file without it gets a notice in
            // place of its comment but can still be played.
            m_strComment = HasVoiceRecordSignature(wave.m_comment)
                               ? FromCp932(wave.m_comment)
                               : QStringLiteral("Sorvelintakaの音声記録ﾌｧｲﾙではありません");
            m_bPlayable = true;
        }
    }
    UpdateButtons();
    WriteControls();
}

// Only directories react to a double click; on a file it merely refreshes the controls. The name
// is copied out of the item first, as the refill in EnterDirectory deletes that item.
void CVoiceBrowserDlg::OnDoubleClick()
{
    ReadControls();
    const int row = SelectedRow();
    if (row >= 0 && m_fileList->item(row)->data(kDirectoryRole).toBool())
        EnterDirectory(m_fileList->item(row)->data(kNameRole).toByteArray());
    WriteControls();
}

// Changes the working directory of the whole process, not just of this dialog. The list holds bare
// names that are loaded and played relative to that directory, so each successful change must be
// followed by a refill.
void CVoiceBrowserDlg::EnterDirectory(const QByteArray& name)
{
    std::error_code ec;
    // Noted before the change, as the way back. If it cannot be found out, ec is set and an
    // unlistable directory is not left again.
    const std::filesystem::path previous = std::filesystem::current_path(ec);
    if (::chdir(name.constData()) != 0) {
        FillFileList(); // gone or no directory any more: the list shows what is there now
        return;
    }
    // A directory that cannot be listed is left again at once.
    if (!FillFileList() && !ec && ::chdir(previous.c_str()) == 0)
        FillFileList();
}

// The selection survives a change of filter if its name is still listed: a selected a.wav stays
// selected when all files are shown.
void CVoiceBrowserDlg::OnFileTypeChange()
{
    ReadControls();
    FillFileList();
    WriteControls();
}

void CVoiceBrowserDlg::OnPlay()
{
    // Checked here as well as through the disabled button, so a second start cannot cut in on a
    // running playback.
    if (m_player.IsPlaying() || !m_bPlayable)
        return;
    ReadControls();
    const int row = SelectedRow();
    const std::string name =
        row >= 0 ? m_fileList->item(row)->data(kNameRole).toByteArray().toStdString() : "";
    if (m_player.Start(name) != PlayStart::kPlaying)
        MessageBox::Show(this, QStringLiteral("再生できません"), AppTitle());
    // Needed after success and failure alike: a started playback swaps Play for Stop, a failed one
    // leaves Play available for another try.
    UpdateButtons();
}

void CVoiceBrowserDlg::OnStop()
{
    // The buttons are refreshed here directly, so they are right whether or not stopping also
    // triggers the player's callback.
    m_player.Stop();
    UpdateButtons();
}

} // namespace sorvel::gui
