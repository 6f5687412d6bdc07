// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/CDtmfV.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/MessageBox.h"
#include "common/QtText.h"
#include "engine/EngineFlags.h"
#include "form/AcceleratorFilter.h"
#include "form/CodeBookList.h"
#include "form/CommandTable.h"
#include "form/FileCommands.h"
#include "form/FormPage.h"
#include "form/FormWindows.h"
#include "form/StatusPanel.h"
#include "res/DialogUnits.h"
#include "res/FormCommands.h"
#include "res/FormTemplate.h"
#include "res/MainMenu.h"
#include "res/Texts.h"
#include "shell/Settings.h"
#include "windows/dialogs/CAboutDlg.h"
#include "windows/dialogs/CCodeDlg.h"
#include "windows/dialogs/CEntryDlg.h"
#include "windows/dialogs/CEntryEditDlg.h"
#include "windows/dialogs/CSetupDlg.h"
#include "windows/help/HelpWindow.h"

namespace sorvel::gui {

namespace {

constexpr int kMaxKeyedBytes = 511; // keypad keys stop adding characters here


struct KeypadKey {
    int commandId;
    int controlId;
    char ch;
    bool tone;
};

constexpr KeypadKey kKeypad[] = {
    {ID_KEY_1, IDC_KEY_1, '1', true},          {ID_KEY_2, IDC_KEY_2, '2', true},
    {ID_KEY_3, IDC_KEY_3, '3', true},          {ID_KEY_4, IDC_KEY_4, '4', true},
    {ID_KEY_5, IDC_KEY_5, '5', true},          {ID_KEY_6, IDC_KEY_6, '6', true},
    {ID_KEY_7, IDC_KEY_7, '7', true},          {ID_KEY_8, IDC_KEY_8, '8', true},
    {ID_KEY_9, IDC_KEY_9, '9', true},          {ID_KEY_0, IDC_KEY_0, '0', true},
    {ID_KEY_STAR, IDC_KEY_STAR, '*', true},    {ID_KEY_SHARP, IDC_KEY_SHARP, '#', true},
    {ID_KEY_A, IDC_KEY_A, 'A', true},          {ID_KEY_B, IDC_KEY_B, 'B', true},
    {ID_KEY_C, IDC_KEY_C, 'C', true},          {ID_KEY_D, IDC_KEY_D, 'D', true},
    {ID_KEY_SPACE, IDC_KEY_SPACE, '_', false}, {ID_KEY_HYPHEN, IDC_KEY_HYPHEN, '-', false},
};

BoxButtons ToBoxButtons(MessageButtons buttons)
{
    return buttons == MessageButtons::kOkCancel ? BoxButtons::kOkCancel : BoxButtons::kOk;
}

// The status edit shows lines; the engine writes and compares its text with "\r\n" breaks.
QString StatusForEdit(const std::string& text)
{
    QString shown = FromCp932(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

std::string StatusFromEdit(const QString& shown)
{
    QString text = shown;
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return ToCp932(text);
}

} // namespace

CDtmfV::CDtmfV(sorvel::CDtmfD& document, std::string startupDirectory, QWidget* parent)
    : QWidget(parent), m_document(document), m_strStartupDirectory(std::move(startupDirectory))
{
    setFont(DialogFont());
    m_pPage = new FormPage(DialogUnits(DialogFont()).Size(kFormWidthDlu, kFormHeightDlu), nullptr);
    m_pPage->setFont(DialogFont());
    m_pPage->setAutoFillBackground(true);
    QPalette pal = m_pPage->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_pPage->setPalette(pal);
    CreateFormControls(m_pPage);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_pPage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    m_pCodeEdit = FindControl<QLineEdit>(this, IDC_CODE);
    m_pStatusEdit = FindControl<QPlainTextEdit>(this, IDC_STATUS);
    m_pPanel = new StatusPanel([this] { m_pEngine->DrawStatusPanel(); }, *m_pStatusEdit, m_pPage);
    m_pPanel->lower(); // under the status text, which it may reach with the last label
    m_pPage->SetGrowingControl(FindControl<QListWidget>(this, IDC_LIST));
    m_pList = new CodeBookList(m_listBox, *FindControl<QListWidget>(this, IDC_LIST));

    m_pWindows = std::make_unique<FormWindows>(*this, m_clock);
    m_pEngine = std::make_unique<sorvel::CDtmfEngine>(
        sorvel::EngineRoles{*this, *this, *this, *m_pWindows, *m_pWindows, m_timers, m_clock});
    m_pWindows->Attach(*m_pEngine);
    m_timers.SetTickHandler([this](int id) { m_pEngine->OnTimer(id); });
    m_pFiles = std::make_unique<FileCommands>(*this, m_document, *m_pEngine);
    m_commands = CommandTable(CommandRows());
    ConnectControls();
}

CDtmfV::~CDtmfV()
{
    // The windows hold on to the engine, and the engine's destructor calls nobody: windows first.
    m_pWindows.reset();
    m_pEngine.reset();
}

sorvel::CDtmfEngine& CDtmfV::Engine()
{
    return *m_pEngine;
}

std::vector<FormCommand> CDtmfV::CommandRows()
{
    std::vector<FormCommand> rows;
    for (const KeypadKey& key : kKeypad)
        rows.push_back({key.commandId, key.controlId, [this, key] { OnKeypadKey(key.ch, key.tone); }});
    const auto idle = [this] { return m_pEngine->CanChangeSettings(); };
    const auto neitherPlayingNorReceiving = [this] { return !(m_pEngine->Mode() & (MODE_PLAY | MODE_RECEIVE)); };
    const auto help = [this](const char* page) {
        return [this, page] { ShowHelp(window(), QString::fromLatin1(page)); };
    };
    std::vector<FormCommand> others = {
        {ID_CLEAR, IDC_CLEAR, [this] { OnClear(); }},
        {ID_ADD, IDC_ADD, [this] { OnAdd(); }},
        {ID_DELETE, IDC_DELETE, [this] { OnDelete(); }},
        {0, IDC_SET, [this] { OnSet(); }},
        {ID_MODIFY, IDC_MODIFY, [this] { OnModify(); }, neitherPlayingNorReceiving},
        {ID_ENTER, 0, [this] { OnEnterKey(); }},
        {ID_SEND, IDC_SEND, [this] { m_pEngine->OnSendButton(); }},
        {ID_RECEIVE, IDC_RECEIVE, [this] { m_pEngine->StartReceive(); }},
        {ID_DIRECT, IDC_DIRECT, [this] { m_pEngine->OnDirectButton(); }},
        {ID_MONITOR, IDC_MONITOR, [this] { m_pWindows->OnMonitorButton(); }},
        {ID_HISTORY, IDC_HISTORY, [this] { m_pWindows->OnHistoryButton(); }},
        {0, IDC_EXP, [this] { OnCodeWindow(true); }},
        {ID_VOICE_BROWSER, 0, [this] { m_pWindows->OnVoiceBrowser(); }},
        {ID_COPY_ALL, 0, [this] { OnCopyAll(); }},
        {ID_CUT_ALL, 0, [this] { OnCutAll(); }},
        {ID_PASTE, 0, [this] { m_pCodeEdit->paste(); }},
        {ID_CODE_WINDOW, 0, [this] { OnCodeWindow(false); }},
        {ID_SETUP, 0, [this] { OnSettings(); }, idle},
        {ID_ANALYSE_WAVE, 0, [this] { m_pFiles->AnalyseWaveFile(); }, idle},
        {ID_FILE_OPEN, 0, [this] { OnMergeBook(); }},
        {ID_FILE_SAVE, 0, [this] { OnSaveBook(); }},
        {ID_HELP, 0, help("mainform")},
        {ID_HELP_INDEX, 0, help("index")},
        {ID_HELP_USING, 0, help("usinghelp")},
        {ID_APP_ABOUT, 0, [this] { CAboutDlg(window()).exec(); }},
        {ID_APP_EXIT, 0, [this] { emit ExitRequested(); }},
    };
    rows.insert(rows.end(), others.begin(), others.end());
    return rows;
}

void CDtmfV::ConnectControls()
{
    // A button runs its row's handler whenever it is clicked; only commands are ever disabled.
    for (const FormCommand& row : m_commands.Rows())
        if (row.controlId != 0)
            connect(FindControl<QPushButton>(this, row.controlId), &QPushButton::clicked, this, row.run);

    auto* list = FindControl<QListWidget>(this, IDC_LIST);
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnSet(); });
    list->installEventFilter(this);
    m_pCodeEdit->installEventFilter(this);
}

bool CDtmfV::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut)
        return QWidget::eventFilter(watched, event);
    const bool in = type == QEvent::FocusIn;
    if (watched == m_pCodeEdit) {
        m_nFocus = in ? 2 : 0;
        // An edit keeps its selection while another control has the focus, so that a keypad
        // button clicked with the mouse can still replace it.
        if (!in)
            m_keptSelection = {m_pCodeEdit->text(), m_pCodeEdit->selectionStart(),
                               m_pCodeEdit->selectionLength()};
    } else if (watched == FindControl<QListWidget>(this, IDC_LIST)) {
        m_nFocus = in ? 1 : 0;
    }
    return QWidget::eventFilter(watched, event);
}

QSize CDtmfV::sizeHint() const
{
    // The template's size; a smaller main window scrolls the form.
    return m_pPage->minimumSize();
}

// --- initial update and teardown

void CDtmfV::OnInitialUpdate()
{
    m_pEngine->RefreshForm();
    FillList();
    m_pEngine->OnInitialUpdate();
}

void CDtmfV::Teardown()
{
    m_pEngine->Teardown();
}

void CDtmfV::FillList()
{
    m_document.FillListBox(m_listBox);
    m_pList->ShowItems();
}

// --- menu and accelerators

void CDtmfV::InstallMenuBar(QMainWindow& frame)
{
    new MainMenu(
        frame, [this](int id) { OnCommand(id); }, [this](int id) { return IsCommandEnabled(id); });
    m_pAccelerators = std::make_unique<AcceleratorFilter>(frame, [this](int id) { OnCommand(id); });
}

bool CDtmfV::IsCommandEnabled(int id) const
{
    return m_commands.IsEnabled(id);
}

void CDtmfV::OnCommand(int id)
{
    m_commands.Run(id);
}

// --- keypad

void CDtmfV::OnKeypadKey(char ch, bool tone)
{
    StopReceiveIfRunning();
    if (InsertKeyChar(ch) == 1 && tone)
        m_pEngine->KeyTone(ch);
}

int CDtmfV::InsertKeyChar(char ch)
{
    if (!m_pCodeEdit->hasFocus() && m_keptSelection.text == m_pCodeEdit->text() && m_keptSelection.length > 0)
        m_pCodeEdit->setSelection(m_keptSelection.start, m_keptSelection.length);
    const int outside = Cp932Length(m_pCodeEdit->text()) - Cp932Length(m_pCodeEdit->selectedText());
    if (outside >= kMaxKeyedBytes && !m_pCodeEdit->hasSelectedText()) {
        m_pCodeEdit->setFocus();
        return 0;
    }
    m_pCodeEdit->insert(QString(QChar::fromLatin1(ch)));
    m_pCodeEdit->setFocus();
    return 1;
}

// --- code-book commands

void CDtmfV::StopReceiveIfRunning()
{
    if (m_pEngine->Mode() & MODE_RECEIVE)
        m_pEngine->StopReceive();
}

void CDtmfV::SelectWholeCode()
{
    m_pCodeEdit->setSelection(0, static_cast<int>(m_pCodeEdit->text().size()));
}

void CDtmfV::ShowError(const QString& text)
{
    MessageBox::Show(this, text, ErrorCaption(), BoxIcon::kNone, BoxButtons::kOk);
}

std::optional<sorvel::CDtmfD::Position> CDtmfV::SelectedEntry() const
{
    return m_listBox.GetItemData(m_listBox.GetCurSel());
}

std::optional<sorvel::CDtmfD::Position> CDtmfV::EntryForCommand(const QString& noSelection)
{
    StopReceiveIfRunning();
    m_pEngine->ReadForm();
    const std::optional<sorvel::CDtmfD::Position> position = SelectedEntry();
    if (!position)
        ShowError(noSelection);
    return position;
}

void CDtmfV::OnClear()
{
    StopReceiveIfRunning();
    m_pEngine->SetCode(std::string());
    m_pEngine->RefreshForm();
}

void CDtmfV::OnAdd()
{
    StopReceiveIfRunning();
    m_pEngine->ReadForm();
    CEntryDlg dlg(window());
    dlg.m_strSendCode = m_pEngine->Code();
    dlg.m_strTitle.clear();
    if (m_document.IsFull()) {
        // Refused before anything is typed: the file's count cannot say one entry more.
        ShowError(QString::fromStdString(MakeBookResult(sorvel::BookError::kBookFull, {}).m_strMessage));
    } else if (dlg.exec() == QDialog::Accepted) {
        if (!dlg.m_strTitle.empty() && !dlg.m_strSendCode.empty()) {
            m_document.AddEntry(sorvel::CDdata{dlg.m_strTitle, dlg.m_strSendCode});
            FillList();
            m_pEngine->SetCode(dlg.m_strSendCode);
        } else {
            ShowError(QStringLiteral("登録できません"));
        }
        SelectWholeCode();
    }
    m_pEngine->RefreshForm();
    SelectWholeCode();
    m_pCodeEdit->setFocus();
}

void CDtmfV::OnModify()
{
    const std::optional<sorvel::CDtmfD::Position> position =
        EntryForCommand(QStringLiteral("項目が選択されていません"));
    if (position) {
        const sorvel::CDdata& entry = m_document.GetEntry(*position);
        CEntryEditDlg dlg(window());
        dlg.m_strSendCode = entry.m_strSendCode;
        dlg.m_strTitle = entry.m_strTitle;
        if (dlg.exec() == QDialog::Accepted) {
            if (!dlg.m_strTitle.empty() && !dlg.m_strSendCode.empty()) {
                m_document.RemoveEntry(*position);
                m_document.AddEntry(sorvel::CDdata{dlg.m_strTitle, dlg.m_strSendCode});
                FillList();
                m_pEngine->SetCode(dlg.m_strSendCode);
            } else {
                ShowError(QStringLiteral("登録できません"));
            }
        }
    }
    m_pEngine->RefreshForm();
    SelectWholeCode();
    m_pCodeEdit->setFocus();
}

void CDtmfV::OnDelete()
{
    const std::optional<sorvel::CDtmfD::Position> position =
        EntryForCommand(QStringLiteral("削除する項目が選択されていません"));
    if (position) {
        const sorvel::CDdata& entry = m_document.GetEntry(*position);
        const QString question = QStringLiteral("データを削除します\nタイトル: ") +
                                 FromCp932(entry.m_strTitle) + QStringLiteral("\nコード　: ") +
                                 FromCp932(entry.m_strSendCode);
        if (MessageBox::Show(this, question, QStringLiteral("データ削除"), BoxIcon::kNone,
                             BoxButtons::kOkCancel) == BoxAnswer::kOk) {
            m_document.RemoveEntry(*position);
            FillList();
            SelectWholeCode();
        }
    }
    SelectWholeCode();
    m_pCodeEdit->setFocus();
}

void CDtmfV::OnSet()
{
    const std::optional<sorvel::CDtmfD::Position> position =
        EntryForCommand(QStringLiteral("項目が選択されていません"));
    if (position) {
        m_pEngine->SetCode(m_document.GetEntry(*position).m_strSendCode);
        m_pEngine->RefreshForm();
    }
    SelectWholeCode();
    m_pCodeEdit->setFocus();
}

void CDtmfV::OnEnterKey()
{
    if (m_pEngine->Mode() & (MODE_PLAY | MODE_RECEIVE))
        return;
    if (m_nFocus == 2)
        m_pEngine->OnSendButton();
    else if (m_nFocus == 1 && m_listBox.GetCurSel() >= 0)
        OnSet();
}

// --- send, receive, direct and the secondary windows

// --- the code window and the clipboard

void CDtmfV::OnCodeWindow(bool fromButton)
{
    m_pEngine->ReadForm();
    CCodeDlg dlg(window());
    const std::string& code = m_pEngine->Code();
    dlg.m_strText = ToCp932(LeftCp932(FromCp932(code), kMaxCodeBytes));
    if (dlg.exec() == QDialog::Accepted) {
        m_pEngine->SetCode(dlg.m_strText);
        m_pEngine->RefreshForm();
    }
    if (fromButton)
        m_pCodeEdit->setFocus();
}

void CDtmfV::OnCopyAll()
{
    SelectWholeCode();
    m_pCodeEdit->copy();
}

void CDtmfV::OnCutAll()
{
    SelectWholeCode();
    m_pCodeEdit->cut();
}

// --- settings, wave-file analysis, the code-book file

void CDtmfV::OnSettings()
{
    sorvel::Settings current = sorvel::g_settings;
    const sorvel::WorkingSettings& w = m_pEngine->WorkingCopy();
    current.Send_Mark = w.Send_Mark;
    current.Send_Blank = w.Send_Blank;
    current.Send_Direct = w.Send_Direct;
    current.Receive_Trig = w.Receive_Trig;
    current.Receive_Cycle = w.Receive_Cycle;
    current.Analize_Mode = w.Analize_Mode;
    current.Analize_SpaceTime = static_cast<int16_t>(w.m_lBlankSamples / sorvel::kSampleRate);
    current.Hist_Great3Chr = w.Hist_Great3Chr;
    current.Voice_RegistTime = w.Voice_RegistTime;
    current.Voice_RegistSw = w.Voice_RegistSw;
    current.Voice_RegistMode = w.Voice_RegistMode;
    current.Voice_RegistMax = w.Voice_RegistMax;
    CSetupDlg dlg(current, window());
    if (dlg.exec() == QDialog::Accepted)
        m_pEngine->AcceptSettings(dlg.Accepted());
}

void CDtmfV::OnMergeBook()
{
    switch (m_pFiles->MergeBook()) {
    case FileCommands::Merge::kMerged:
        OnInitialUpdate();
        emit DocumentTitleChanged();
        break;
    case FileCommands::Merge::kFailed:
        // The entries read before the failure are in the book and will be saved with it:
        // the list shows them.
        FillList();
        break;
    case FileCommands::Merge::kCancelled: break;
    }
}

void CDtmfV::OnSaveBook()
{
    if (m_pFiles->SaveBook())
        emit DocumentTitleChanged();
}

// --- the status panel

void CDtmfV::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    m_pEngine->DrawStatusPanel();
}

void CDtmfV::DrawLamp(sorvel::Lamp lamp, sorvel::LampColour colour)
{
    m_pPanel->SetLamp(lamp, colour);
}

void CDtmfV::SetStatusText(const std::string& text)
{
    const QString shown = StatusForEdit(text);
    if (m_pStatusEdit->toPlainText() != shown)
        m_pStatusEdit->setPlainText(shown);
}

// --- FormView and CodeBookView

void CDtmfV::ShowNote(const std::string& text)
{
    MessageBox::ShowNote(this, QString::fromStdString(text), AppTitle(), BoxIcon::kExclamation);
}

sorvel::MessageAnswer CDtmfV::ShowMessage(const std::string& text, const std::string& caption,
                                          sorvel::MessageButtons buttons, sorvel::MessageOwner owner)
{
    QWidget* boxOwner = owner == sorvel::MessageOwner::kNone ? nullptr : this;
    const BoxAnswer answer = MessageBox::Show(boxOwner, FromCp932(text), FromCp932(caption), BoxIcon::kNone,
                                              ToBoxButtons(buttons));
    return answer == BoxAnswer::kOk ? sorvel::MessageAnswer::kOk : sorvel::MessageAnswer::kCancel;
}

void CDtmfV::ReadForm(sorvel::FormData& form)
{
    form.m_strCode = ToCp932(m_pCodeEdit->text());
    if (static_cast<int>(form.m_strCode.size()) > kMaxCodeBytes) {
        MessageBox::Show(this, TooLongMessage(kMaxCodeBytes), AppTitle(), BoxIcon::kExclamation);
        FocusCodeEdit(true);
        return;
    }
    form.m_strSelTitle = m_listBox.GetText(m_listBox.GetCurSel());
    form.m_strStatus = StatusFromEdit(m_pStatusEdit->toPlainText());
}

void CDtmfV::RefreshForm(const sorvel::FormData& form)
{
    m_pCodeEdit->setText(FromCp932(form.m_strCode));
    m_keptSelection = {}; // new text, no selection
    m_listBox.SelectString(-1, form.m_strSelTitle);
    m_pList->ShowSelection();
    m_pStatusEdit->setPlainText(StatusForEdit(form.m_strStatus));
}

void CDtmfV::FocusCodeEdit(bool selectAll)
{
    m_pCodeEdit->setFocus();
    if (selectAll)
        SelectWholeCode();
}

int16_t CDtmfV::FindCode(const std::string& code)
{
    return m_document.FindCode(m_listBox, code);
}

std::string CDtmfV::ListLineText(int index)
{
    return m_listBox.GetText(index);
}

int CDtmfV::SelectedListLine()
{
    return m_listBox.GetCurSel();
}

void CDtmfV::SelectListLine(int index)
{
    m_listBox.SetCurSel(index);
    m_pList->ShowSelection();
}

std::string CDtmfV::StartupDirectory()
{
    return m_strStartupDirectory;
}

} // namespace sorvel::gui
