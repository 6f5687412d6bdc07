// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/history/CHistoryDlg.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <unordered_set>

#include "codebook/CaseFold.h"
#include "common/FileDialog.h"
#include "common/MessageBox.h"
#include "common/QtText.h"
#include "engine/CDtmfEngine.h"
#include "engine/Clock.h"
#include "log/SaveVoiceRecord.h"
#include "res/DialogUnits.h"
#include "res/Texts.h"
#include "res/WaveFileDirectory.h"
#include "shell/Settings.h"
#include "windows/help/HelpKey.h"
#include "windows/history/HistoryLine.h"
#include "windows/history/TabStopDelegate.h"

namespace sorvel::gui {

namespace {

// Mirrors the engine's reception history in a list sorted by the CP932 bytes of its lines. Opening
// the window empties the list and starts a short timer, whose timeout runs RefreshHistory; that
// drops the lines of vanished entries, corrects voice markers and adds the missing lines. An item
// keeps its entry only as an address, which is looked up in the history before it is dereferenced.
// Selection changes and the player's callback both lead to UpdateButtons, and playing and saving
// look the entry up again when clicked.
constexpr int kEntryRole = Qt::UserRole;     // the entry, as quintptr
constexpr int kBytesRole = Qt::UserRole + 1; // the line as CP932 bytes, for sorting
constexpr int kTabStopDlu = 32;
constexpr std::size_t kShortestFileName = 5; // anything shorter names no record file


QPushButton* MakeButton(QWidget* parent, const DialogUnits& du, int id, const QString& text, int x, int y,
                        int w)
{
    auto* button = new QPushButton(text, parent);
    SetControlId(button, id);
    button->setAutoDefault(false);
    du.Place(button, x, y, w, 14);
    return button;
}

// The name proposed for a saved record: the record's own name with the wave extension.
QString ProposedName(const std::string& recordFile)
{
    // Drops the directory and only the last extension: "a.b.dat" becomes "a.b.wav".
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(recordFile))).completeBaseName() +
           QStringLiteral(".wav");
}

} // namespace

// The player's callback ends in UpdateButtons, which uses the list and the play and save buttons.
// They are created in the body, so no playback may start before that.
CHistoryDlg::CHistoryDlg(CDtmfEngine& engine, Clock& clock, QWidget* view)
    : QDialog(view), m_engine(engine), m_clock(clock), m_player([this] { UpdateButtons(); })
{
    SetControlId(this, kDialogId);
    setWindowTitle(QStringLiteral("受信履歴"));
    setFont(DialogFont());
    AddHelpKey(this, QStringLiteral("history"));
    setModal(false);
    const DialogUnits du(font());
    setFixedSize(du.Size(261, 122));

    const struct {
        const char16_t* text;
        int x;
    } headings[] = {{u"受信日時", 10}, {u"受信ｺｰﾄﾞ", 70}, {u"ｺｰﾄﾞ名", 165}};
    for (const auto& heading : headings)
        du.Place(new QLabel(QString::fromUtf16(heading.text), this), heading.x, 6, 80, 9);

    m_list = new QListWidget(this);
    SetControlId(m_list, kListId);
    m_list->setAccessibleName(QStringLiteral("受信履歴（受信日時、受信ｺｰﾄﾞ、ｺｰﾄﾞ名）"));
    du.Place(m_list, 4, 16, 251, 79);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setItemDelegate(new TabStopDelegate(du.X(kTabStopDlu), m_list));

    auto* deleteFirst = MakeButton(this, du, kDeleteFirstId, QStringLiteral("先頭ﾃﾞｰﾀ削除"), 4, 101, 60);
    m_play = MakeButton(this, du, kPlayId, QStringLiteral("音声再生"), 114, 101, 40);
    m_save = MakeButton(this, du, kSaveId, QStringLiteral("保存"), 156, 101, 40);
    auto* close = MakeButton(this, du, kCloseId, QStringLiteral("閉じる"), 205, 100, 50);
    // The other buttons have autoDefault off, so this one stays the default for Return even while
    // one of them has the focus.
    close->setDefault(true);

    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(deleteFirst, &QPushButton::clicked, this, &CHistoryDlg::OnDeleteFirstEntry);
    connect(m_play, &QPushButton::clicked, this, &CHistoryDlg::OnPlayVoice);
    connect(m_save, &QPushButton::clicked, this, &CHistoryDlg::OnSave);
    connect(close, &QPushButton::clicked, this, &CHistoryDlg::CloseHistory);

    m_fillTimer.setObjectName(QString::number(kFillTimerId));
    m_fillTimer.setSingleShot(true);
    m_fillTimer.setInterval(kFillTimerMs);
    connect(&m_fillTimer, &QTimer::timeout, this, &CHistoryDlg::RefreshHistory);
    UpdateButtons();
}

CHistoryDlg::~CHistoryDlg() = default;

void CHistoryDlg::OpenHistory()
{
    // Opening an open window returns here, which keeps its lines and selection.
    if (m_bOpen)
        return;
    m_list->clear();
    if (QWidget* view = parentWidget()) {
        const DialogUnits du(font());
        move(view->mapToGlobal(QPoint(du.X(280), du.Y(0))));
    }
    m_bOpen = true;
    show();
    UpdateButtons();
    // The list stays empty until control is back in the event loop and the timer fires.
    m_fillTimer.start();
}

void CHistoryDlg::CloseHistory()
{
    // Stopping the timer drops a fill still pending from OpenHistory, so a quick close and reopen
    // starts a fresh wait.
    m_fillTimer.stop();
    m_player.Stop();
    m_list->clear();
    m_bOpen = false;
    hide();
}

void CHistoryDlg::reject()
{
    // The base class would only hide the window; m_bOpen would stay true and the next OpenHistory
    // would return without showing anything.
    CloseHistory();
}

bool CHistoryDlg::InHistory(const CRecHist* entry) const
{
    // Only addresses are compared, so the pointer may belong to an entry that no longer exists.
    const HistoryList& history = m_engine.History();
    return entry &&
           std::any_of(history.begin(), history.end(), [entry](const auto& e) { return e.get() == entry; });
}

CRecHist* CHistoryDlg::EntryOfLine(int row) const
{
    // Row -1, which stands for no selection, has no item and so gives null.
    const QListWidgetItem* item = m_list->item(row);
    if (!item)
        return nullptr;
    auto* entry = reinterpret_cast<CRecHist*>(item->data(kEntryRole).value<quintptr>());
    return InHistory(entry) ? entry : nullptr;
}

void CHistoryDlg::AddLine(CRecHist* entry)
{
    const std::string bytes = HistoryLine(*entry, m_clock.LocalTime(entry->m_time));
    // After the lines that compare equal, as a sorted list box inserts.
    int low = 0, high = m_list->count();
    // Finds the first line that sorts after the new one. With lines A, C, C and a new C, low goes
    // from 0 to 2 to 3, and the line is inserted at 3.
    while (low < high) {
        const int mid = (low + high) / 2;
        if (CompareNoCase(bytes, m_list->item(mid)->data(kBytesRole).toByteArray().toStdString()) < 0)
            high = mid;
        else
            low = mid + 1;
    }
    auto* item = new QListWidgetItem(FromCp932(bytes));
    item->setData(kEntryRole, QVariant::fromValue(reinterpret_cast<quintptr>(entry)));
    item->setData(kBytesRole, QByteArray::fromStdString(bytes));
    m_list->insertItem(low, item);
}

void CHistoryDlg::RefreshHistory()
{
    if (!m_bOpen)
        return;
    HistoryList& history = m_engine.History();
    if (history.empty()) {
        m_list->clear();
        UpdateButtons();
        return;
    }
    // Collected once so that each line needs one lookup instead of a scan of the history.
    std::unordered_set<const CRecHist*> live;
    for (const auto& entry : history)
        live.insert(entry.get());
    // The row advances only past a line that stays, since a deletion moves the next line up into
    // the same row.
    for (int row = 0; row < m_list->count();) {
        QListWidgetItem* item = m_list->item(row);
        const auto* entry = reinterpret_cast<const CRecHist*>(item->data(kEntryRole).value<quintptr>());
        if (!live.count(entry)) {
            delete item; // its entry has gone from the history
            continue;
        }
        QByteArray bytes = item->data(kBytesRole).toByteArray();
        const char marker = VoiceMarker(*entry);
        if (bytes.size() > static_cast<qsizetype>(kMarkerColumn) && bytes[kMarkerColumn] != marker) {
            // In place: the line keeps its index, and its selection.
            bytes[kMarkerColumn] = marker;
            item->setData(kBytesRole, bytes);
            item->setText(FromCp932(bytes.toStdString()));
        }
        ++row;
    }

    const auto lines = static_cast<std::size_t>(m_list->count());
    // Each remaining line now stands for one live entry, so the difference in size is the number
    // of entries without a line. They are taken from the back of the history, which relies on new
    // entries being appended there: 5 entries and 3 lines add the last 2, the newest first.
    const std::size_t added = history.size() > lines ? history.size() - lines : 0;
    auto newest = history.rbegin();
    for (std::size_t i = 0; i < added; ++i, ++newest)
        AddLine(newest->get());
    // Without new lines the scroll position is left alone, so a refresh that only changes markers
    // does not move the list.
    if (added > 0 && m_list->count() > 0)
        m_list->scrollToItem(m_list->item(m_list->count() - 1), QAbstractItemView::PositionAtTop);
    UpdateButtons();
}

int CHistoryDlg::UpdateButtons()
{
    // Goes by the selection and not the current row, which can exist with nothing selected.
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    const int row = selected.isEmpty() ? -1 : m_list->row(selected.constFirst());
    const CRecHist* entry = EntryOfLine(row);
    const bool voice = entry && entry->HasVoiceRecord();
    m_play->setEnabled(voice && !m_player.IsPlaying());
    // A record already saved can still be played but not saved again.
    m_save->setEnabled(voice && entry->m_saved == 0);
    return row;
}

void CHistoryDlg::OnDeleteFirstEntry()
{
    if (!m_bOpen)
        return;
    m_engine.DeleteFirstEntry();
    // With no lines left, the refresh counts every remaining entry as missing and rebuilds the
    // whole list; the selection is lost.
    m_list->clear();
    RefreshHistory();
}

void CHistoryDlg::OnPlayVoice()
{
    // The selection and the history are read anew at the click, since the entry may have gone
    // since the buttons were last set.
    const int row = UpdateButtons();
    const CRecHist* entry = EntryOfLine(row);
    if (!entry || m_player.IsPlaying() || entry->m_file.size() < kShortestFileName)
        return;
    // An unreadable record plays nothing, without a message.
    if (m_player.Start(entry->m_file) == PlayStart::kNoDevice)
        MessageBox::Show(this, QStringLiteral("再生できません"), AppTitle());
    // Once playback has started, this disables the play button.
    UpdateButtons();
}

void CHistoryDlg::OnSave()
{
    const int row = UpdateButtons();
    CRecHist* entry = EntryOfLine(row);
    // A record the user saved is theirs: saving it again would delete their file.
    if (!entry || !entry->HasVoiceRecord() || entry->m_saved != 0 || entry->m_file.size() < kShortestFileName)
        return;
    const QString chosen =
        FileDialog::Ask({this, FileDialogKind::kSave, QStringLiteral("名前を付けて保存"), WaveFileFilter(),
                         QFile::decodeName(QByteArray::fromStdString(g_settings.Default_directory)),
                         ProposedName(entry->m_file)});
    // The history may have moved on while the dialog was up.
    if (chosen.isEmpty() || !InHistory(entry)) {
        RefreshHistory();
        return;
    }
    const std::string path = QFile::encodeName(chosen).toStdString();
    if (!SaveVoiceRecordAs(*entry, path)) {
        MessageBox::Show(this, QStringLiteral("音声の保存ができません"), AppTitle());
        // Leaves before the directory is remembered, so a failed save does not change the folder
        // proposed next time.
        return;
    }
    KeepWaveFileDirectory(path);
    // If the save has set m_saved, this turns the line's marker from '+' to '*' and disables the
    // save button.
    RefreshHistory();
}

} // namespace sorvel::gui
