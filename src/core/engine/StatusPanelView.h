// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The status panel on the screen: five lamps and the two-line status text (CP932 bytes).

#include <string>

#include "engine/StatusLamps.h"

namespace sorvel {

class StatusPanelView {
  public:
    virtual ~StatusPanelView() = default;
    virtual void DrawLamp(Lamp lamp, LampColour colour) = 0;
    virtual void SetStatusText(const std::string& text) = 0;
};

} // namespace sorvel
