// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of one line of the reception history window: date and time, the voice marker,
// the code in a column of 20 and the code-book title, as CP932 bytes.

#include <ctime>
#include <string>

#include "log/CRecHist.h"

namespace sorvel::gui {

// Character of the line that tells whether the entry has a voice record.
inline constexpr std::size_t kMarkerColumn = 14;

// ' ' without a voice record, '+' for one the program keeps, '*' for one the user saved.
char VoiceMarker(const CRecHist& entry);

// "%2d/%2d %02d:%02d:%02d \t" of the local time with the marker at kMarkerColumn, the first
// 20 bytes of the code padded with blanks to 20 and a tab, then the whole name.
std::string HistoryLine(const CRecHist& entry, const std::tm& local);

} // namespace sorvel::gui
