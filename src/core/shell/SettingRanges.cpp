// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SettingRanges.h"

#include <algorithm>

namespace sorvel {

// Clamps a copy of the record through the table's member pointers; fields with no table entry come
// back unchanged.
Settings WithinDialogRanges(const Settings& settings)
{
    Settings s = settings;
    for (const SettingRange& range : kSettingRanges)
        s.*range.setting = std::clamp(s.*range.setting, range.low, range.high);
    return s;
}

} // namespace sorvel
