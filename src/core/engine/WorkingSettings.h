// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine's working copy of the settings with the values derived from them, every number
// inside the settings dialog's range. The settings dialog writes accepted values into this
// copy and into g_settings together.

#include <cstdint>

#include "shell/Settings.h"

namespace sorvel {

struct WorkingSettings {
    int16_t Send_Mark = 50;
    int16_t Send_Blank = 50;
    int16_t Send_Direct = 200;
    int16_t Receive_Trig = 2;
    int16_t Receive_Cycle = 20;
    int16_t Analize_Mode = 1;
    int16_t Voice_RegistTime = 6;
    int16_t Buffer_Loop = 0;
    int16_t Hist_Great3Chr = 1;
    int16_t Voice_RegistSw = 0;
    int16_t Voice_RegistMode = 1;
    int16_t Voice_RegistMax = 100;
    int16_t m_nTrigger = 0;       // trigger amplitude from Receive_Trig
    uint32_t m_lBlankSamples = 0; // blank judgement, Analize_SpaceTime x 11025

    // The numbers outside the dialog's ranges are taken at the nearest limit.
    static WorkingSettings FromSettings(const Settings& settings);

    bool operator==(const WorkingSettings&) const = default;
};

// Stores the keys the settings dialog edits from accepted into target (Buffer_Loop, the
// directory and the window rectangle stay).
void StoreAcceptedSettings(const Settings& accepted, Settings& target);

} // namespace sorvel
