// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/SoundErrors.h"

#include "engine/EngineMessages.h"

namespace sorvel {

// Maps an error number to its text; playback numbers lie in the tens and recording numbers in the
// twenties, so 2, 12 and 22 share one text, and unlisted numbers get the abnormal one.
const char* SoundErrorText(int code)
{
    switch (code) {
    case 1: return kMsgNoMemory;
    case 2:
    case 12:
    case 22: return kMsgCannotLock;
    case 11: return kMsgBadPlayData;
    case 13: return kMsgCannotOpenOutput;
    case 14: return kMsgCannotStartOutput;
    case 15: return kMsgOutputLost;
    case 21: return kMsgBadRecordBuffer;
    case 23: return kMsgCannotOpenInput;
    case 24: return kMsgCannotStartInput;
    default: return kMsgAbnormal;
    }
}

} // namespace sorvel
