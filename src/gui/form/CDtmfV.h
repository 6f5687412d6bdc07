// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main form: the code edit, the keypad, the code-book list with its buttons, the status
// panel and the menu commands of the main window. It owns the engine and plays its form,
// code-book and status-panel roles; the engine holds the state, this class turns controls,
// menus and accelerators into its commands.

#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codebook/CDtmfD.h"
#include "engine/CDtmfEngine.h"
#include "engine/CodeBookView.h"
#include "engine/FormView.h"
#include "engine/StatusPanelView.h"
#include "engine/SystemClock.h"
#include "form/CommandTable.h"
#include "qtengine/QtTimerService.h"

class QLineEdit;
class QPlainTextEdit;
class QMainWindow;

namespace sorvel::gui {

class AcceleratorFilter;
class CodeBookList;
class FileCommands;
class FormPage;
class FormWindows;
class StatusPanel;

class CDtmfV : public QWidget,
               public sorvel::FormView,
               public sorvel::CodeBookView,
               public sorvel::StatusPanelView {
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

    // Puts one keypad character into the code edit at the caret: 1 when inserted, 0 when refused.
    int InsertKeyChar(char ch);

    // Which control has the focus as far as the Enter key cares: 0 neither, 1 list, 2 code edit.
    int16_t Focus() const { return m_nFocus; }
    sorvel::CDtmfD::ListBox& ListBox() { return m_listBox; }

  signals:
    void DocumentTitleChanged(); // after a merge (Ctrl+O) or a save-as changed the path name
    void ExitRequested();        // menu "終了": the frame closes itself on this

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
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
    // CodeBookView
    int16_t FindCode(const std::string& code) override;
    std::string ListLineText(int index) override;
    int SelectedListLine() override;
    void SelectListLine(int index) override;
    // StatusPanelView
    void DrawLamp(sorvel::Lamp lamp, sorvel::LampColour colour) override;
    void SetStatusText(const std::string& text) override;

    // Every command of the menu, the accelerators and the buttons, with when it is enabled.
    std::vector<FormCommand> CommandRows();
    void ConnectControls();

    // Keypad and code-book commands.
    void OnKeypadKey(char ch, bool tone);
    void OnClear();
    void OnAdd();
    void OnDelete();
    void OnSet();
    void OnModify();
    void OnEnterKey();
    void OnCodeWindow(bool fromButton);
    void OnCopyAll();
    void OnCutAll();
    void OnSettings();
    void OnMergeBook();
    void OnSaveBook();

    void StopReceiveIfRunning();
    void SelectWholeCode();
    void FillList();
    void ShowError(const QString& text);
    std::optional<sorvel::CDtmfD::Position> SelectedEntry() const;
    // What the commands on the selected entry do first: stop a reception, take the form's
    // code, and say noSelection when no entry is selected.
    std::optional<sorvel::CDtmfD::Position> EntryForCommand(const QString& noSelection);

    // The code edit's selection when it lost the focus, with the text it belonged to.
    struct KeptSelection {
        QString text;
        int start = -1;
        int length = 0;
    };

    sorvel::CDtmfD& m_document;
    std::string m_strStartupDirectory;
    sorvel::CDtmfD::ListBox m_listBox;
    int16_t m_nFocus = 0;
    KeptSelection m_keptSelection;

    FormPage* m_pPage = nullptr; // the controls' parent, in a scroll area
    QLineEdit* m_pCodeEdit = nullptr;
    QPlainTextEdit* m_pStatusEdit = nullptr;
    StatusPanel* m_pPanel = nullptr;
    CodeBookList* m_pList = nullptr;
    std::unique_ptr<AcceleratorFilter> m_pAccelerators;
    std::unique_ptr<FormWindows> m_pWindows;
    std::unique_ptr<FileCommands> m_pFiles;
    // The timers outlive the engine, whose destructor stops none of them.
    sorvel::SystemClock m_clock;
    sorvel::QtTimerService m_timers;
    std::unique_ptr<sorvel::CDtmfEngine> m_pEngine;
    CommandTable m_commands{{}};
};

} // namespace sorvel::gui
