// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main form: the code edit, the keypad, the code-book list with its buttons, the status
// panel and the menu commands of the main window. It owns the engine and plays its form role
// (messages, the form exchange); the list and the status panel play the code-book and
// status-panel roles. The keypad, the code-edit commands, the code-book commands and the
// secondary windows are pieces of their own that put their rows into the one command table;
// the file commands report what they did and the form refreshes itself. The engine holds the
// state.

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codebook/CDtmfD.h"
#include "engine/CDtmfEngine.h"
#include "engine/FormView.h"
#include "engine/SystemClock.h"
#include "form/CommandTable.h"
#include "qtengine/QtTimerService.h"

class QMainWindow;

namespace sorvel::gui {

class AcceleratorFilter;
class BookCommands;
class CodeBookList;
class CodeEditCommands;
class CodeEditor;
class FileCommands;
class FormPage;
class FormWindows;
class Keypad;
class StatusPanel;

class CDtmfV : public QWidget, public sorvel::FormView {
    Q_OBJECT
  public:
    // startupDirectory: where voice records go (the current directory at start-up).
    CDtmfV(sorvel::CDtmfD& document, std::string startupDirectory, QWidget* parent = nullptr);
    ~CDtmfV() override;
    // List box filled from the book, timer 1, panel enabled.
    void OnInitialUpdate();
    // Engine Teardown(): history cleared with its voice files, sound object destroyed.
    void Teardown();
    // The menu bar and every accelerator of the main window onto the frame.
    void InstallMenuBar(QMainWindow& frame);
    sorvel::CDtmfEngine& Engine();
    // The monitor and the history window: the engine's monitor and history roles.
    FormWindows& Windows() { return *m_pWindows; }
    QSize sizeHint() const override;

    // A command of the menu, an accelerator or a button, by its id. Disabled commands are ignored.
    void OnCommand(int id);
    // Whether the command is enabled now (the menu greys what is not).
    bool IsCommandEnabled(int id) const;

    // Which control has the focus as far as the Enter key cares: 0 neither, 1 list, 2 code edit.
    int16_t Focus() const;
    sorvel::CDtmfD::ListBox& ListBox();

  signals:
    void DocumentTitleChanged(); // after a merge (Ctrl+O) or a save-as changed the path name
    void ExitRequested();        // menu "終了": the frame closes itself on this

  protected:
    void moveEvent(QMoveEvent* event) override;

  private:
    // FormView
    sorvel::MessageAnswer ShowMessage(const std::string& text, const std::string& caption,
                                      sorvel::MessageButtons buttons, sorvel::MessageOwner owner) override;
    void ShowNote(const std::string& text) override;
    void ReadForm(sorvel::FormData& form) override;
    void RefreshForm(const sorvel::FormData& form) override;
    void FocusCodeEdit(bool selectAll) override;
    std::string StartupDirectory() override;

    // The pieces' rows and the form's own: send, receive, direct, settings, files, help, exit.
    std::vector<FormCommand> CommandRows();
    void ConnectControls();

    void OnEnterKey();
    void OnSettings();
    void OnMergeBook();
    void OnSaveBook();

    sorvel::CDtmfD& m_document;
    std::string m_strStartupDirectory;

    FormPage* m_pPage = nullptr;     // the controls' parent, in a scroll area
    CodeEditor* m_pEditor = nullptr; // owned by the code edit
    CodeBookList* m_pList = nullptr; // owned by the list box
    StatusPanel* m_pPanel = nullptr; // owned by the page
    std::unique_ptr<AcceleratorFilter> m_pAccelerators;
    std::unique_ptr<FormWindows> m_pWindows;
    // The timers outlive the engine, whose destructor stops none of them.
    sorvel::SystemClock m_clock;
    sorvel::QtTimerService m_timers;
    std::unique_ptr<sorvel::CDtmfEngine> m_pEngine;
    std::unique_ptr<Keypad> m_pKeypad;
    std::unique_ptr<CodeEditCommands> m_pCodeCommands;
    std::unique_ptr<BookCommands> m_pBook;
    std::unique_ptr<FileCommands> m_pFiles;
    CommandTable m_commands{{}};
};

} // namespace sorvel::gui
