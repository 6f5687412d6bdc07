// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Live reception: the recorder fills one buffer used as a ring; every tick reads how far it
// got, lets the voice recorder and the analysis pass work behind it, ends a recording pass
// so that the ring wraps, and halts the recorder while a backlog is worked off.

#include <cstdint>

#include "engine/EngineRoles.h"
#include "engine/EngineServices.h"
#include "engine/EngineState.h"
#include "log/VoiceRecorder.h"
#include "receive/CAnalysisPass.h"
#include "sound/WaveNotify.h"

namespace sorvel {

constexpr uint32_t kRingSpareSec = 90;            // the ring holds the cycle and this much more
constexpr uint32_t kBacklogMarginSamples = 33075; // 3 s: the recorder halts beyond cycle - this
constexpr uint32_t kEndMarkMargin = 2000;         // samples after a code's hold before a pass may end
constexpr uint32_t kDrainedSamples = 512;         // fewer pending than this ends a halt

class ReceiveCycle {
  public:
    ReceiveCycle(EngineState& state, const EngineRoles& roles, EngineServices& services, CAnalysisPass& pass,
                 VoiceRecorder& voice, WaveNotify& window);

    // The receive button: starts a reception, or stops the one running.
    void StartReceive();
    // One tick of timer 500.
    void ReceiveTick();
    // The recorder handed its buffer back (pass end, full buffer, halt).
    void OnWaveInData();
    // A new recording pass from position 0 after a halt.
    void RestartRecording();
    // Ends the reception, handing the code so far to the history; the file analysis instead
    // when one runs. Nothing when neither runs.
    void StopReceive();

  private:
    uint32_t CycleSamples() const;
    uint32_t CapacitySamples() const;
    uint32_t PendingNow() const;
    void Halt();
    void EndWithoutInput();
    void CheckVoice(uint32_t writePos);

    EngineState& m_state;
    EngineRoles m_roles;
    EngineServices& m_services;
    CAnalysisPass& m_pass;
    VoiceRecorder& m_voice;
    WaveNotify& m_window;
};

} // namespace sorvel
