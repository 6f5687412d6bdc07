// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The range of every number the settings dialog accepts: the dialog checks what the user
// types against it, and a value from a hand-edited profile outside it is used at its nearest
// limit.

#include <cstdint>

#include "shell/Settings.h"

namespace sorvel {

struct SettingRange {
    int16_t Settings::*setting;
    int16_t low, high;
};

inline constexpr SettingRange kSettingRanges[] = {
    {&Settings::Send_Mark, 50, 500},       // ms
    {&Settings::Send_Blank, 50, 500},      // ms
    {&Settings::Send_Direct, 100, 500},    // ms
    {&Settings::Receive_Trig, 0, 6},       // the trigger's seven levels, 0 unconditional to -30 dB
    {&Settings::Receive_Cycle, 1, 60},     // s
    {&Settings::Analize_SpaceTime, 1, 60}, // s
    {&Settings::Voice_RegistTime, 1, 20},  // s
    {&Settings::Voice_RegistMax, 1, 999},  // records
};

// The range of one of the settings above.
constexpr const SettingRange& RangeOf(int16_t Settings::*setting)
{
    for (const SettingRange& range : kSettingRanges)
        if (range.setting == setting)
            return range;
    throw "a setting without a range"; // in a constant expression: a build error
}

// settings with every value of the table brought inside its range.
Settings WithinDialogRanges(const Settings& settings);

} // namespace sorvel
