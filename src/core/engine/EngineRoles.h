// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything the engine needs from whoever owns it, one role each: the form, its code-book
// list, the status panel, the monitor, the history's view, timers and clocks. A window
// program hands in its windows; listen and tests hand in what they have.

#include "engine/Clock.h"
#include "engine/CodeBookView.h"
#include "engine/EngineTimers.h"
#include "engine/FormView.h"
#include "engine/HistoryView.h"
#include "engine/MonitorView.h"
#include "engine/StatusPanelView.h"

namespace sorvel {

struct EngineRoles {
    FormView& form;
    CodeBookView& book;
    StatusPanelView& panel;
    MonitorView& monitor;
    HistoryView& history;
    EngineTimers& timers;
    Clock& clock;
};

} // namespace sorvel
