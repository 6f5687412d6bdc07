// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the status panel shows: the five lamps and the time/buffer text, and the copies of
// what was last drawn, so that the receive status redraws only what changed.

#include <cstdint>
#include <string>

#include "engine/StatusPanelView.h"

namespace sorvel {

// The engine figures the panel is drawn from.
struct PanelFigures {
    uint16_t wMode = 0;
    uint32_t lWritePos = 0; // frames recorded (played) in the current pass
    uint32_t lPending = 0;  // PendingSamples()
    uint32_t lRingLen = 0;
    int16_t nCycleSec = 0;   // the bracketed figure: m_nFileSec in a file analysis, else the cycle
    uint32_t dwNow = 0;      // millisecond tick count
    uint32_t dwClipTick = 0; // tick of the last clipped sample
};

class StatusPanelState {
  public:
    // strStatus is the form's status member; the panel keeps the last text written in it.
    StatusPanelState(StatusPanelView& view, std::string& strStatus);

    void EnablePanel() { m_bPanelEnabled = true; }
    // All five lamps and the text; nothing before the panel is enabled.
    void DrawStatusPanel(const PanelFigures& f);
    // While receiving: the text when its figures changed, and the "Play", "Rec", "Buzy" and
    // "Over" lamps that changed.
    void UpdateReceiveStatus(bool recompute, const PanelFigures& f);

    bool m_bPanelEnabled = false;
    uint16_t m_wShownMode = 0;
    bool m_bOverLamp = false;
    int16_t m_nShownSec = 0;
    int32_t m_lShownPercent = 0;

  private:
    static bool OverState(const PanelFigures& f);
    void WriteText(const std::string& text);

    StatusPanelView& m_view;
    std::string& m_strStatus;
};

// "%2d(%2d)sec\r\n%2d %%" of the three figures.
std::string FormatStatusText(int seconds, int cycle, int percent);

} // namespace sorvel
