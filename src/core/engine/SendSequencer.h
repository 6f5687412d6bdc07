// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sending: a whole code with the mark and blank times, or key tones in Direct mode through a
// small queue, and what happens when a playback ends.

#include <cstdint>
#include <string>

#include "engine/EngineServices.h"
#include "engine/EngineState.h"
#include "sound/WaveNotify.h"

namespace sorvel {

class SendSequencer {
  public:
    SendSequencer(EngineState& state, EngineServices& services, WaveNotify& window);

    // Queues the key's tone in Direct mode and plays it when nothing plays or receives.
    void KeyTone(char ch);
    // Plays the oldest queued key tone, if any and if the sound object is free.
    void PlayNextKeyTone();
    // Builds and plays a code; refused silently while anything plays, receives or analyses.
    void SendCode(const std::string& code);
    // The end of a send or key tone: the object is released, queued keys follow a key tone.
    // False when the output device failed: the queue is emptied, and the caller reports it
    // once the panel shows the end.
    bool OnPlaybackDone();
    void ClearKeyQueue();

    int QueuedKeys() const;

    static constexpr int kKeyQueueSize = 30; // at most 29 keys wait

  private:
    void StartPlayback();

    EngineState& m_state;
    EngineServices& m_services;
    WaveNotify& m_window;
    int16_t m_keyQueue[kKeyQueueSize] = {};
    int m_nKeyWrite = 0;
    int m_nKeyRead = 0;
};

} // namespace sorvel
