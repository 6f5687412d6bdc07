// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// After the last sound stream has been destroyed: the streams' deferred deletions are carried
// out, what the devices still keep open is closed, and the sound server is given the rest of
// a moment to answer the latest closing, so the process does not end while the sound library
// is still tearing a stream down (which can abort inside it). No wait at all when no stream
// was ever open, or when the latest closed long enough ago.

#include "sound/WaveDevice.h"

namespace sorvel::gui {

// Exits with no wait at all ended cleanly in every trial on the test loop; this is margin.
constexpr int kSoundServerSettleMs = 30;

// Lets the events through, user input excepted, for as long as the devices still need.
void LetSoundServerSettle(WaveDevices& devices, int settleMs = kSoundServerSettleMs);

} // namespace sorvel::gui
