// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/history/HistoryLine.h"

#include <cstdio>

#include "log/Cp932Cut.h"

namespace sorvel::gui {

namespace {
// Builds a line from a date and a code column of fixed width followed by the name, so that the
// marker can be replaced later by its byte position.
constexpr std::size_t kCodeColumnBytes = 20;
} // namespace

char VoiceMarker(const CRecHist& entry)
{
    if (!entry.HasVoiceRecord())
        return ' ';
    return entry.m_saved != 0 ? '*' : '+';
}

std::string HistoryLine(const CRecHist& entry, const std::tm& local)
{
    char date[32];
    std::snprintf(date, sizeof date, "%2d/%2d %02d:%02d:%02d \t", local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
    std::string line = date;
    // Date and time fill 5 + 1 + 8 = 14 bytes, so index 14 is the blank before the tab.
    line[kMarkerColumn] = VoiceMarker(entry);
    std::string code = CutCp932(entry.m_code, kCodeColumnBytes);
    code.resize(kCodeColumnBytes, ' ');
    line += code;
    line += '\t';
    line += entry.m_name;
    return line;
}

} // namespace sorvel::gui
