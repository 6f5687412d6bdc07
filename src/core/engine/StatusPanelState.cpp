// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/StatusPanelState.h"

#include <cstdio>

#include "engine/EngineFlags.h"
#include "shell/Settings.h"

namespace sorvel {

namespace {

// Draws the lamps and the status text from a PanelFigures snapshot. DrawStatusPanel paints all
// five lamps whatever was there before and notes the mode and the "Over" state it showed.
// UpdateReceiveStatus compares later snapshots with those notes and redraws only the differences,
// so the notes have to match the screen.
LampColour RecColour(uint16_t mode)
{
    // The halt bit counts only during a reception; without MODE_RECEIVE the lamp is off even if
    // MODE_HALT is set.
    if (!(mode & MODE_RECEIVE))
        return kLampOff;
    return (mode & MODE_HALT) ? kLampGrey : kLampRed;
}

LampColour LitOrOff(bool lit, LampColour colour)
{
    return lit ? colour : kLampOff;
}

// Share of the ring not yet analysed, in percent. The product is formed in 64 bits so that a
// long ring cannot overflow it; an empty ring shows 0.
int32_t PendingPercent(const PanelFigures& f)
{
    if (f.lRingLen == 0)
        return 0;
    // The division truncates: 330750 pending in a ring of 1212750 gives 27. In 32 bits the product
    // would wrap from 42949673 pending samples on.
    return static_cast<int32_t>(uint64_t{f.lPending} * 100u / f.lRingLen);
}

} // namespace

std::string FormatStatusText(int seconds, int cycle, int percent)
{
    char text[64];
    // Three ints of at most 11 characters, 9 fixed characters and the terminator need 43 bytes, so
    // the text is not cut.
    std::snprintf(text, sizeof text, "%2d(%2d)sec\r\n%2d %%", seconds, cycle, percent);
    return text;
}

StatusPanelState::StatusPanelState(StatusPanelView& view, std::string& strStatus)
    : m_view(view), m_strStatus(strStatus)
{
}

bool StatusPanelState::OverState(const PanelFigures& f)
{
    // The unsigned difference stays right when the tick count wraps: a clip at 4294967196 and a
    // present tick of 100 are 200 ms apart, so the lamp is still lit.
    return static_cast<uint32_t>(f.dwNow - f.dwClipTick) < kOverLampMs;
}

void StatusPanelState::WriteText(const std::string& text)
{
    m_view.SetStatusText(text);
    m_strStatus = text;
}

void StatusPanelState::DrawStatusPanel(const PanelFigures& f)
{
    if (!m_bPanelEnabled)
        return;
    const uint16_t mode = f.wMode;
    const bool over = (mode & MODE_RECEIVE) && OverState(f);
    m_view.DrawLamp(Lamp::kDirect, LitOrOff(mode & MODE_DIRECT, kLampBlue));
    m_view.DrawLamp(Lamp::kPlay, LitOrOff(mode & MODE_PLAY, kLampRed));
    m_view.DrawLamp(Lamp::kRec, RecColour(mode));
    m_view.DrawLamp(Lamp::kBuzy, LitOrOff(mode & MODE_BUSY, kLampRed));
    m_view.DrawLamp(Lamp::kOver, LitOrOff(over, kLampYellow));
    m_bOverLamp = over;
    m_wShownMode = mode;

    if (!(mode & MODE_RECEIVE)) {
        WriteText(std::string());
        return;
    }
    const auto seconds = static_cast<int16_t>(f.lWritePos / kSampleRate);
    int32_t percent = PendingPercent(f);
    percent -= percent % 5;
    WriteText(FormatStatusText(seconds, f.nCycleSec, percent));
    m_nShownSec = seconds;
}

void StatusPanelState::UpdateReceiveStatus(bool recompute, const PanelFigures& f)
{
    const uint16_t mode = f.wMode;
    if (!(mode & MODE_RECEIVE))
        return;
    const auto seconds = static_cast<int16_t>(f.lWritePos / kSampleRate);
    // Without recompute the last percentage is kept, so only a new second can rewrite the text.
    const int32_t percent = recompute ? PendingPercent(f) : m_lShownPercent;
    if (seconds != m_nShownSec || percent != m_lShownPercent) {
        WriteText(FormatStatusText(seconds, f.nCycleSec, percent));
        m_nShownSec = seconds;
        m_lShownPercent = percent;
    }

    const bool over = OverState(f);
    constexpr uint16_t kRecBits = MODE_RECEIVE | MODE_HALT;
    // "Play" changes here too: a file analysis ends its playback on a tick.
    constexpr uint16_t kLampBits = kRecBits | MODE_BUSY | MODE_PLAY;
    // Bits outside the mask, such as MODE_DIRECT, cause no redraw here; their lamp is left to
    // DrawStatusPanel.
    if ((mode & kLampBits) == (m_wShownMode & kLampBits) && over == m_bOverLamp)
        return;
    if ((mode & MODE_PLAY) != (m_wShownMode & MODE_PLAY))
        m_view.DrawLamp(Lamp::kPlay, LitOrOff(mode & MODE_PLAY, kLampRed));
    if ((mode & kRecBits) != (m_wShownMode & kRecBits))
        m_view.DrawLamp(Lamp::kRec, RecColour(mode));
    if ((mode & MODE_BUSY) != (m_wShownMode & MODE_BUSY))
        m_view.DrawLamp(Lamp::kBuzy, LitOrOff(mode & MODE_BUSY, kLampRed));
    if (over != m_bOverLamp)
        m_view.DrawLamp(Lamp::kOver, LitOrOff(over, kLampYellow));
    // Stored only now, because the comparisons above need the previous state.
    m_bOverLamp = over;
    m_wShownMode = mode;
}

} // namespace sorvel
