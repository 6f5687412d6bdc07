// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine's roles for listen: no window. Timers are Qt timers, the clocks the system's,
// the code book is a file loaded once, messages go to standard error, and every code the
// history logs is printed.

#include <cstdio>
#include <optional>
#include <string>

#include "codebook/CDtmfD.h"
#include "engine/CodeBookView.h"
#include "engine/EngineRoles.h"
#include "engine/FormView.h"
#include "engine/HeadlessViews.h"
#include "engine/HistoryView.h"
#include "engine/SystemClock.h"
#include "qtengine/QtTimerService.h"

namespace sorvel {
class CDtmfEngine;
}

namespace sorvel::tools {

// Where the detector knows them (the standard detector): the calendar times of a code's
// first digit's start and last digit's end, or of one digit's, in seconds since 1970.
struct CalendarSpan {
    double start = 0;
    double end = 0;
};

struct ListenFormat {
    bool json = false;
    bool times = false; // text: local time and a tab before the code
    std::string device; // for JSON: the input the codes came from
};

class ListenHost : public FormView, public CodeBookView, public HistoryView {
  public:
    ListenHost(std::FILE* out, ListenFormat format);

    // What the engine is constructed with.
    EngineRoles Roles() { return {*this, *this, m_panel, m_monitor, *this, m_timers, m_clock}; }
    CDtmfD& Book() { return m_book; }
    // After filling the book: the list the lookups go through.
    void FillList() { m_book.FillListBox(m_list); }
    void Attach(CDtmfEngine* engine);
    // Prints the history entries not yet printed and drops them, so that a receiver left
    // running does not grow; false once the output cannot be written.
    bool PrintNewEntries();
    // Prints the code so far once the blank time has passed after it: nothing can be added
    // to it any more, but the history logs it only when the next code starts. Its entry is
    // then left out. False once the output cannot be written.
    bool PrintFinishedCode();
    // Prints a code found beside the engine (the standard detector), named and left out as
    // the history names and leaves out codes; false once the output cannot be written.
    bool PrintCode(const std::string& code, std::time_t time, std::optional<CalendarSpan> span = {});
    // Prints one digit the moment it ended (--digits); false once the output cannot be written.
    bool PrintDigit(const std::string& symbol, CalendarSpan span);
    // A message was shown: the reception may have stopped.
    bool MessageShown() const { return m_bMessageShown; }

    MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageButtons buttons,
                              MessageOwner owner) override;
    // A note leaves the reception running, so it does not count as a message shown.
    void ShowNote(const std::string& text) override;
    void ReadForm(FormData& form) override;
    void RefreshForm(const FormData& form) override;
    void FocusCodeEdit(bool) override {}
    std::string StartupDirectory() override;
    int16_t FindCode(const std::string& code) override { return m_book.FindCode(m_list, code); }
    std::string ListLineText(int index) override { return m_list.GetText(index); }
    int SelectedListLine() override { return m_list.GetCurSel(); }
    void SelectListLine(int index) override { m_list.SetCurSel(index); }
    void RefreshHistory() override;

  private:
    std::string Line(const std::string& code, const std::string& name, std::time_t time,
                     std::optional<CalendarSpan> span = {});
    std::string LocalTime(std::time_t time);
    bool Print(const std::string& line);

    // The code printed ahead of its history entry, and its reception time.
    struct Early {
        std::string code;
        std::time_t time = 0;
    };

    std::FILE* m_out;
    ListenFormat m_format;
    CDtmfD m_book;
    CDtmfD::ListBox m_list;
    FormData m_form;
    CDtmfEngine* m_engine = nullptr;
    HeadlessStatusPanel m_panel;
    HeadlessMonitor m_monitor;
    QtTimerService m_timers;
    SystemClock m_clock;
    std::optional<Early> m_early;
    bool m_bMessageShown = false;
    bool m_bWriteFailed = false;
};

} // namespace sorvel::tools
