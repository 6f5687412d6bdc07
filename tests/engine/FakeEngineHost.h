// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every role the engine needs, played by one recorder of what the engine asks: messages
// (answered from a setting), the form, a real code book and its sorted list, lamps, the
// status text, the monitor and the timers; clocks that the test rig moves.

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "codebook/CDtmfD.h"
#include "engine/EngineRoles.h"

namespace sorvel::test {

// Plays all seven roles of the engine at once and turns each call into fields that a test can
// read. The overrides store or count what the engine asks for, while lookups and selections go to
// a real code book and list box. Roles() binds every role to this same object, so state is shared
// between them: a status text written through the status panel is what the form later reads back.
// Time and timers are plain data here, and nothing in the class advances the clock or fires a
// timer.
class FakeEngineHost : public FormView,
                       public CodeBookView,
                       public StatusPanelView,
                       public MonitorView,
                       public HistoryView,
                       public EngineTimers,
                       public Clock {
  public:
    struct Message {
        std::string text;
        std::string caption;
        MessageButtons buttons;
        MessageOwner owner;
    };

    // The array has no initialiser of its own, so without this fill a lamp that was never drawn
    // would read as an indeterminate colour.
    FakeEngineHost() { lamps.fill(kLampOff); }

    EngineRoles Roles() { return {*this, *this, *this, *this, *this, *this, *this}; }

    // Adds a code-book entry and refills the list, as the form does.
    void AddBookEntry(const std::string& title, const std::string& code)
    {
        book.AddEntry(CDdata{title, code});
        book.FillListBox(list);
    }

    MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageButtons buttons,
                              MessageOwner owner) override
    {
        messages.push_back({text, caption, buttons, owner});
        // The message is recorded first, so the callback already finds it in messages. The
        // callback runs while the engine's call is still on the stack, and it may change answer,
        // which is read only afterwards.
        if (whileMessageShown)
            whileMessageShown();
        return answer;
    }

    void ReadForm(FormData& form) override
    {
        ++formReads;
        form.m_strCode = codeEdit;
        form.m_strSelTitle = list.GetText(list.GetCurSel());
        form.m_strStatus = statusText;
    }
    void RefreshForm(const FormData& form) override
    {
        ++formRefreshes;
        codeEdit = form.m_strCode;
        // The form data carries the selection as a title, not as an index, so the line has to be
        // searched for again.
        list.SelectString(-1, form.m_strSelTitle);
        // Does not raise statusWrites, which counts SetStatusText calls alone.
        statusText = form.m_strStatus;
    }
    void FocusCodeEdit(bool selectAll) override
    {
        ++focusCalls;
        lastFocusSelectedAll = selectAll;
    }

    int16_t FindCode(const std::string& code) override { return book.FindCode(list, code); }
    std::string ListLineText(int index) override { return list.GetText(index); }
    int SelectedListLine() override { return list.GetCurSel(); }
    void SelectListLine(int index) override { list.SetCurSel(index); }

    void DrawLamp(Lamp lamp, LampColour colour) override
    {
        lamps[static_cast<std::size_t>(lamp)] = colour;
        // Counts each draw, even one that repeats the present colour.
        ++lampDraws[static_cast<std::size_t>(lamp)];
    }
    LampColour LampOf(Lamp lamp) const { return lamps[static_cast<std::size_t>(lamp)]; }
    void SetStatusText(const std::string& text) override
    {
        statusText = text;
        ++statusWrites;
    }

    bool IsMonitorOpen() override { return monitorOpen; }
    void OpenMonitor() override
    {
        monitorOpen = true;
        ++monitorOpens;
    }
    void ShowWaveform(const double*, int count) override
    {
        ++waveforms;
        // The samples themselves are not read or kept, only their number.
        lastWaveformCount = count;
    }
    void ShowSpectrum(const int16_t*, int, int) override { ++spectra; }

    void RefreshHistory() override { ++historyRefreshes; }

    void StartTimer(int id, int periodMs) override
    {
        timers[id] = periodMs;
        // With the tick at 5000000 and a period of 300 the first expiry is 5000300. Starting a
        // running id again replaces its period and restarts its wait. Both maps must hold the same
        // ids.
        due[id] = tick + static_cast<uint32_t>(periodMs);
    }
    void KillTimer(int id) override
    {
        timers.erase(id);
        due.erase(id);
    }
    bool TimerRunning(int id) const { return timers.count(id) != 0; }

    std::string StartupDirectory() override { return startupDirectory; }
    uint32_t TickCount() override { return tick; }
    std::time_t Now() override { return now; }
    std::tm LocalTime(std::time_t t) override
    {
        std::tm tm{};
        // UTC stands in for local time, so results do not depend on the time zone of the machine.
        gmtime_r(&t, &tm);
        return tm;
    }

    void ShowNote(const std::string& text) override { notes.push_back(text); }

    // What the engine asked for.
    std::vector<Message> messages;
    std::vector<std::string> notes;
    MessageAnswer answer = MessageAnswer::kOk;
    std::function<void()> whileMessageShown; // runs inside the modal message box

    std::string codeEdit;
    int formReads = 0;
    int formRefreshes = 0;
    int focusCalls = 0;
    // Tells of the latest call only, and is also false before the first one; focusCalls separates
    // the two.
    bool lastFocusSelectedAll = false;

    CDtmfD book;
    CDtmfD::ListBox list;

    std::array<LampColour, kLampCount> lamps;
    std::array<int, kLampCount> lampDraws{};
    std::string statusText;
    int statusWrites = 0;

    bool monitorOpen = false;
    int monitorOpens = 0;
    int waveforms = 0;
    int lastWaveformCount = 0;
    int spectra = 0;
    int historyRefreshes = 0;

    std::map<int, int> timers;   // id -> period
    std::map<int, uint32_t> due; // id -> tick of the next expiry

    std::string startupDirectory;
    // Far above 0, so a test can use tick 0 for "has not happened yet". Moving tick leaves now
    // where it was; the two are separate clocks.
    uint32_t tick = 5000000;
    std::time_t now = 1703419200; // 2023-12-24 12:00:00 UTC
};

} // namespace sorvel::test
