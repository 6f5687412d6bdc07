// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saving a voice record as a WAVE file of the user's choosing, which takes the record out of
// the program's care: the entry then names the saved file and the temporary record is gone.

#include <string>

#include "log/CRecHist.h"

namespace sorvel {

// Reads the entry's record and writes it, comment and format unchanged, to destination. The
// new file is written beside the destination and renamed over it, so a failed save leaves
// any file there as it was. On success the entry names the destination and is marked saved,
// and the old record file is deleted unless it is the destination itself (a failure to
// delete is ignored). False, with the entry unchanged, when the record cannot be read or the
// destination cannot be written.
bool SaveVoiceRecordAs(CRecHist& entry, const std::string& destination);

// The directory of a chosen path: everything before its last '/', "/" when that '/' is the
// first character, empty for a path without '/'.
std::string ChosenDirectory(const std::string& path);

} // namespace sorvel
