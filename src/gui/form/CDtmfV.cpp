// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/CDtmfV.h"

#include <QDialog>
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
#include "form/BookCommands.h"
#include "form/CodeBookList.h"
#include "form/CodeEditCommands.h"
#include "form/CodeEditor.h"
#include "form/FileCommands.h"
#include "form/FormPage.h"
#include "form/FormWindows.h"
#include "form/Keypad.h"
#include "form/StatusPanel.h"
#include "res/DialogUnits.h"
#include "res/FormCommands.h"
#include "res/FormTemplate.h"
#include "res/MainMenu.h"
#include "res/Texts.h"
#include "shell/Settings.h"
#include "windows/dialogs/CAboutDlg.h"
#include "windows/dialogs/CSetupDlg.h"
#include "windows/help/HelpWindow.h"

namespace sorvel::gui {

namespace {

// Builds the main form and ties its controls to the engine that plays and receives codes. Menu
// choices and accelerators arrive at OnCommand and run through one command table, while button
// clicks run the same rows' handlers directly. In the other direction the engine calls back into
// this class to read the form, refresh it and show messages. The helper objects hold references to
// the engine, the editor and the list, so the constructor's order matters. OnInitialUpdate fills
// the form once it is built, and runs again after a book has been merged.
BoxButtons ToBoxButtons(MessageButtons buttons)
{
    return buttons == MessageButtons::kOkCancel ? BoxButtons::kOkCancel : BoxButtons::kOk;
}

} // namespace

CDtmfV::CDtmfV(sorvel::CDtmfD& document, std::string startupDirectory, QWidget* parent)
    : QWidget(parent), m_document(document), m_strStartupDirectory(std::move(startupDirectory))
{
    setFont(DialogFont());
    // The size is worked out from dialog units with the same font the page is given next; with
    // another font the controls and the page would no longer match. The page has no parent yet,
    // because the scroll area takes ownership of it in setWidget.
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
    // The page grows with the window, and scroll bars appear only when the window is smaller than
    // the page's minimum size.
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_pPage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    m_pEditor = new CodeEditor(*FindControl<QLineEdit>(this, IDC_CODE));
    // The engine does not exist yet. The callback looks up m_pEngine when it runs, so the panel
    // must not be drawn before the engine is made further down.
    m_pPanel = new StatusPanel([this] { m_pEngine->DrawStatusPanel(); },
                               *FindControl<QPlainTextEdit>(this, IDC_STATUS), m_pPage);
    m_pPanel->lower(); // under the status text, which it may reach with the last label
    auto* list = FindControl<QListWidget>(this, IDC_LIST);
    m_pPage->SetGrowingControl(list);
    m_pList = new CodeBookList(m_document, *list);

    // The windows and the engine need each other. The windows come first because the engine takes
    // references to them, filling two of its roles, and Attach then gives them the engine.
    m_pWindows = std::make_unique<FormWindows>(*this, m_clock);
    m_pEngine = std::make_unique<sorvel::CDtmfEngine>(
        sorvel::EngineRoles{*this, *m_pList, *m_pPanel, *m_pWindows, *m_pWindows, m_timers, m_clock});
    m_pWindows->Attach(*m_pEngine);
    // Set only now, so that no tick can reach a missing engine.
    m_timers.SetTickHandler([this](int id) { m_pEngine->OnTimer(id); });
    m_pKeypad = std::make_unique<Keypad>(*m_pEngine, *m_pEditor);
    m_pCodeCommands = std::make_unique<CodeEditCommands>(*this, *m_pEngine, *m_pEditor);
    m_pBook = std::make_unique<BookCommands>(*this, m_document, *m_pEngine, *m_pList, *m_pEditor);
    m_pFiles = std::make_unique<FileCommands>(*this, m_document, *m_pEngine);
    // CommandRows asks the helper objects for their rows, so they must all exist by now, and
    // ConnectControls in turn walks the finished table.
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
    // The condition is evaluated each time it is asked, so a row follows the engine's state
    // without the table being rebuilt.
    const auto idle = [this] { return m_pEngine->CanChangeSettings(); };
    const auto help = [this](const char* page) {
        // The pages are string literals, so the captured pointer stays good for as long as the row
        // does.
        return [this, page] { ShowHelp(window(), QString::fromLatin1(page)); };
    };
    std::vector<FormCommand> rows;
    for (const std::vector<FormCommand>& piece :
         {m_pKeypad->Commands(), m_pCodeCommands->Commands(), m_pBook->Commands(), m_pWindows->Commands()})
        rows.insert(rows.end(), piece.begin(), piece.end());
    // Rows with 0 as their second value have no button on the form and are reached by their
    // command id alone. The file commands supply no rows of their own; they are called from here.
    const std::vector<FormCommand> own = {
        {ID_ENTER, 0, [this] { OnEnterKey(); }},
        {ID_SEND, IDC_SEND, [this] { m_pEngine->OnSendButton(); }},
        {ID_RECEIVE, IDC_RECEIVE, [this] { m_pEngine->StartReceive(); }},
        {ID_DIRECT, IDC_DIRECT, [this] { m_pEngine->OnDirectButton(); }},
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
    rows.insert(rows.end(), own.begin(), own.end());
    return rows;
}

void CDtmfV::ConnectControls()
{
    // A button runs its row's handler whenever it is clicked; only commands are ever disabled.
    for (const FormCommand& row : m_commands.Rows())
        if (row.controlId != 0)
            connect(FindControl<QPushButton>(this, row.controlId), &QPushButton::clicked, this, row.run);
    // A double click does the same as the Set button.
    connect(m_pList, &CodeBookList::LineDoubleClicked, this, [this] { m_pBook->Set(); });
}

QSize CDtmfV::sizeHint() const
{
    // The template's size; a smaller main window scrolls the form.
    return m_pPage->minimumSize();
}

int16_t CDtmfV::Focus() const
{
    // The result is 2 for the code edit, 1 for the list and 0 for anything else.
    if (m_pEditor->HasFocus())
        return 2;
    return m_pList->HasFocus() ? 1 : 0;
}

sorvel::CDtmfD::ListBox& CDtmfV::ListBox()
{
    return m_pList->Box();
}

// --- initial update and teardown

void CDtmfV::OnInitialUpdate()
{
    // The engine's own initial update comes last, when the controls already show its data and the
    // list is filled.
    m_pEngine->RefreshForm();
    m_pList->Fill();
    m_pEngine->OnInitialUpdate();
}

void CDtmfV::Teardown()
{
    m_pEngine->Teardown();
}

// --- menu and accelerators

void CDtmfV::InstallMenuBar(QMainWindow& frame)
{
    new MainMenu(
        frame, [this](int id) { OnCommand(id); }, [this](int id) { return IsCommandEnabled(id); });
    // The filter compares a control's top-level window with this frame, so the frame has to be the
    // top-level window that holds the form.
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

// --- the form's own commands

void CDtmfV::OnEnterKey()
{
    // Enter does nothing while a code plays or a reception runs, although the Send button still
    // reaches the engine then.
    if (m_pEngine->Mode() & (MODE_PLAY | MODE_RECEIVE))
        return;
    if (m_pEditor->HasFocus())
        m_pEngine->OnSendButton();
    else if (m_pList->HasFocus() && m_pList->SelectedListLine() >= 0)
        m_pBook->Set();
}

void CDtmfV::OnSettings()
{
    // A copy of the stored settings is overlaid with the engine's working values, so the dialog
    // opens with what is in effect now. Cancelling drops the copy and changes nothing.
    sorvel::Settings current = sorvel::g_settings;
    const sorvel::WorkingSettings& w = m_pEngine->WorkingCopy();
    current.Send_Mark = w.Send_Mark;
    current.Send_Blank = w.Send_Blank;
    current.Send_Direct = w.Send_Direct;
    current.Receive_Trig = w.Receive_Trig;
    current.Receive_Cycle = w.Receive_Cycle;
    current.Analize_Mode = w.Analize_Mode;
    // The engine counts the blank in samples and the dialog in whole seconds: 3 * kSampleRate
    // samples show as 3, and a remainder is dropped.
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
        // A merged book is treated like a newly opened one, so the form, the list and the engine
        // all start afresh.
        OnInitialUpdate();
        emit DocumentTitleChanged();
        break;
    case FileCommands::Merge::kFailed:
        // The entries read before the failure are in the book and will be saved with it:
        // the list shows them.
        m_pList->Fill();
        break;
    case FileCommands::Merge::kCancelled: break;
    }
}

void CDtmfV::OnSaveBook()
{
    // The title is announced only after a save that succeeded.
    if (m_pFiles->SaveBook())
        emit DocumentTitleChanged();
}

void CDtmfV::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    m_pEngine->DrawStatusPanel();
}

// --- FormView

void CDtmfV::ShowNote(const std::string& text)
{
    // The note's text is taken as UTF-8, whereas ShowMessage receives its text and caption as
    // CP932 bytes.
    MessageBox::ShowNote(this, QString::fromStdString(text), AppTitle(), BoxIcon::kExclamation);
}

sorvel::MessageAnswer CDtmfV::ShowMessage(const std::string& text, const std::string& caption,
                                          sorvel::MessageButtons buttons, sorvel::MessageOwner owner)
{
    QWidget* boxOwner = owner == sorvel::MessageOwner::kNone ? nullptr : this;
    const BoxAnswer answer = MessageBox::Show(boxOwner, FromCp932(text), FromCp932(caption), BoxIcon::kNone,
                                              ToBoxButtons(buttons));
    // The engine has its own answer type, which keeps it free of the message box's types.
    return answer == BoxAnswer::kOk ? sorvel::MessageAnswer::kOk : sorvel::MessageAnswer::kCancel;
}

void CDtmfV::ReadForm(sorvel::FormData& form)
{
    form.m_strCode = m_pEditor->Code();
    // The limit counts bytes, not characters: a code of exactly kMaxCodeBytes passes and one byte
    // more is refused. After a refusal the title and the status in the form data keep their
    // earlier values, and the whole code is selected for retyping.
    if (static_cast<int>(form.m_strCode.size()) > kMaxCodeBytes) {
        MessageBox::Show(this, TooLongMessage(kMaxCodeBytes), AppTitle(), BoxIcon::kExclamation);
        FocusCodeEdit(true);
        return;
    }
    form.m_strSelTitle = m_pList->ListLineText(m_pList->SelectedListLine());
    form.m_strStatus = m_pPanel->StatusText();
}

void CDtmfV::RefreshForm(const sorvel::FormData& form)
{
    m_pEditor->ShowCode(form.m_strCode);
    // The selection is found again by its text rather than by line number, so it does not depend
    // on the entry keeping its place in the list.
    m_pList->SelectLineStartingWith(form.m_strSelTitle);
    m_pPanel->ResetStatusText(form.m_strStatus);
}

void CDtmfV::FocusCodeEdit(bool selectAll)
{
    m_pEditor->Focus(selectAll);
}

std::string CDtmfV::StartupDirectory()
{
    return m_strStartupDirectory;
}

} // namespace sorvel::gui
