#pragma once
// After the last sound stream has been closed: the streams' deferred deletions are carried out
// and the sound server is given a moment to answer their closing, so the process does not end
// while the sound library is still tearing a stream down (which can abort inside it).

namespace sorvel::gui {

constexpr int kSoundServerSettleMs = 150;

// Lets the events through, user input excepted, for that long.
void LetSoundServerSettle(int ms = kSoundServerSettleMs);

} // namespace sorvel::gui
