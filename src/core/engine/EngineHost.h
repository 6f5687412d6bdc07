#pragma once
// Everything the engine needs from the window that owns it. The Qt main form implements it;
// tests implement it with a recording fake. Texts are CP932 bytes.

#include <cstdint>
#include <ctime>
#include <string>

#include "engine/FormData.h"
#include "engine/StatusLamps.h"

namespace sorvel {

enum class MessageButtons { kOk, kOkCancel };
enum class MessageAnswer { kOk, kCancel };
enum class MessageOwner { kView, kNone };

class EngineHost {
  public:
    virtual ~EngineHost() = default;

    // A modal message box; the answer the user gave.
    virtual MessageAnswer ShowMessage(const std::string& text, const std::string& caption,
                                      MessageButtons buttons, MessageOwner owner) = 0;

    // A note that does not wait for the user: what goes on goes on under it. UTF-8, as it
    // names files.
    virtual void ShowNote(const std::string& text) = 0;

    // Form exchange: controls into the members, members into the controls.
    virtual void ReadForm(FormData& form) = 0;
    virtual void RefreshForm(const FormData& form) = 0;
    // Keyboard focus to the code edit, optionally with its whole text selected.
    virtual void FocusCodeEdit(bool selectAll) = 0;

    // The code-book list of the main form. FindCode is the code book's lookup over it:
    // -1 none, -2 the selected line already names the code, else a line index.
    virtual int16_t FindCode(const std::string& code) = 0;
    virtual std::string ListLineText(int index) = 0; // empty for an index out of range
    virtual int SelectedListLine() = 0;              // -1 when none
    virtual void SelectListLine(int index) = 0;      // -1 takes the selection off

    // The status panel: one lamp in a colour, the two-line status text.
    virtual void DrawLamp(Lamp lamp, LampColour colour) = 0;
    virtual void SetStatusText(const std::string& text) = 0;

    // The recording monitor.
    virtual bool IsMonitorOpen() = 0;
    virtual void OpenMonitor() = 0;
    // The block's samples as taken (every second one, not windowed).
    virtual void ShowWaveform(const double* samples, int count) = 0;
    // All magnitude bins; the band to show is bins firstBin .. endBin - 1.
    virtual void ShowSpectrum(const int16_t* mag, int firstBin, int endBin) = 0;

    // The reception history window, when it is open.
    virtual void RefreshHistory() = 0;

    // Window timers by id; the host delivers each tick to CDtmfEngine::OnTimer.
    virtual void StartTimer(int id, int periodMs) = 0;
    virtual void KillTimer(int id) = 0;

    // Where voice records go: the current directory at start-up, empty when unknown.
    virtual std::string StartupDirectory() = 0;

    // Clocks: a millisecond tick count (wraps), calendar time, and its local-time breakdown.
    virtual uint32_t TickCount() = 0;
    virtual std::time_t Now() = 0;
    virtual std::tm LocalTime(std::time_t t) = 0;
};

} // namespace sorvel
