// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the analysis pass tells its owner: finished codes, the code so far, that a block is
// being analysed, and what the detector needs; and the calendar time it asks for.

#include <cstdint>
#include <string>

#include "receive/DetectorHost.h"

namespace sorvel {

class AnalysisHost : public DetectorHost {
  public:
    // Seconds since the POSIX epoch.
    virtual int64_t CalendarTime() = 0;

    // A finished code (possibly empty or short; the owner decides what it keeps), received at
    // timeCode: the onset of its last symbol that followed a pause.
    virtual void RegisterReceivedCode(const std::string& code, int64_t timeCode) = 0;

    // The code received so far, after every analysed block.
    virtual void SelectMatchingEntry(const std::string& code) = 0;

    // A block is about to be analysed in this tick (the "Buzy" lamp); a status redraw follows.
    virtual void BlockAnalysing() = 0;
};

} // namespace sorvel
