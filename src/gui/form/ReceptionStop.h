// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the form's keys and code-book commands do first: a running reception ends.

#include "engine/CDtmfEngine.h"
#include "engine/EngineFlags.h"

namespace sorvel::gui {

inline void StopReceptionIfRunning(sorvel::CDtmfEngine& engine)
{
    if (engine.Mode() & MODE_RECEIVE)
        engine.StopReceive();
}

} // namespace sorvel::gui
