// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the engine's parts ask of the engine that ties them together.

#include <string>

namespace sorvel {

class EngineServices {
  public:
    virtual ~EngineServices() = default;
    virtual void ReportSoundError(int code) = 0;
    virtual void DrawStatusPanel() = 0;
    virtual void UpdateReceiveStatus(bool recompute) = 0;
    // A finished code into the history, received at the time of its last onset.
    virtual void RegisterReceivedCode(const std::string& code) = 0;
    virtual void StopReceive() = 0;
    virtual void StopFileAnalysis() = 0;
    // The members into the form's controls.
    virtual void RefreshForm() = 0;
    // A reception or analysis starts: the form is read, the code and the selected title
    // emptied, the code-book selection taken off and the form written back.
    virtual void ClearCodeForReception() = 0;
};

} // namespace sorvel
