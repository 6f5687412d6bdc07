// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ReceiveCycle.h"

#include <algorithm>
#include <string>

#include "engine/EngineFlags.h"
#include "engine/EngineMessages.h"
#include "engine/PendingSamples.h"

namespace sorvel {

// Runs live reception as a cycle over one sound buffer, which is recorded from position 0 again
// and again while the analysis pass follows the write position. StartReceive sets up the ring and
// starts the timer. ReceiveTick then reads the position, analyses and decides when the buffer may
// be turned round, and OnWaveInData re-arms the recorder when the buffer comes back. If the
// analysis falls too far behind, MODE_HALT stops the recorder until the backlog is drained and
// RestartRecording begins a new pass. StopReceive ends it all, and the failure paths reach it
// through EndWithoutInput.
ReceiveCycle::ReceiveCycle(EngineState& state, const EngineRoles& roles, EngineServices& services,
                           CAnalysisPass& pass, VoiceRecorder& voice, WaveNotify& window)
    : m_state(state), m_roles(roles), m_services(services), m_pass(pass), m_voice(voice), m_window(window)
{
}

uint32_t ReceiveCycle::CycleSamples() const
{
    return static_cast<uint32_t>(int32_t{m_state.m_settings.Receive_Cycle} *
                                 static_cast<int32_t>(kSampleRate));
}

// The ring is longer than the cycle by the spare seconds, so a code or voice record still in
// progress at the end of the cycle can finish before the buffer is turned round.
uint32_t ReceiveCycle::CapacitySamples() const
{
    const int32_t seconds = int32_t{m_state.m_settings.Receive_Cycle} + static_cast<int32_t>(kRingSpareSec);
    return static_cast<uint32_t>(seconds * static_cast<int32_t>(kSampleRate));
}

// With a ring of 1000, a write position of 100 and an analysis position of 900, the result is 200:
// the analysis is still in the previous pass.
uint32_t ReceiveCycle::PendingNow() const
{
    return PendingSamples(m_pass.m_lWritePos, m_pass.m_lAnaPos, m_pass.m_lRingLen);
}

// Acts as a toggle: while MODE_RECEIVE is set, which a wave-file analysis sets too, the call stops
// what is running.
void ReceiveCycle::StartReceive()
{
    if (m_state.m_wMode & MODE_RECEIVE) {
        m_services.StopReceive();
        return;
    }
    m_pass.m_detector.m_nSymbolLevel = 0;
    m_roles.form.FocusCodeEdit(false);
    if (m_state.m_wMode & (MODE_PLAY | MODE_KEYTONE))
        return;
    if (m_pass.m_detector.m_bMonitor && !m_roles.monitor.IsMonitorOpen())
        m_roles.monitor.OpenMonitor();
    // The sound object is shared with sending and file analysis, so an existing one must not be
    // replaced.
    if (m_state.m_pRecWave)
        return;
    m_services.ClearCodeForReception();

    // Failures leave the engine idle before the message is shown: the message box runs an
    // event loop in which the timers keep ticking.
    const uint32_t capacity = CapacitySamples();
    auto ring = std::make_unique<CWaveIO>();
    ring->SetFormat(kSampleRate, 1, 16, &m_window);
    if (!ring->Allocate(capacity)) {
        m_roles.form.ShowMessage(kMsgCannotReserveMemory, kAppTitle, MessageButtons::kOk,
                                 MessageOwner::kView);
        return;
    }
    // Ring and flag are both in place before recording starts, because OnWaveInData and
    // ReceiveTick do nothing when either is missing.
    m_state.m_pRecWave = std::move(ring);
    m_state.m_wMode |= MODE_RECEIVE;
    if (m_state.m_pRecWave->Record() != kStartOk) {
        m_state.m_pRecWave.reset();
        m_state.m_wMode &= static_cast<uint16_t>(~MODE_RECEIVE);
        m_roles.form.ShowMessage(kMsgCannotRecord, kAppTitle, MessageButtons::kOk, MessageOwner::kView);
        return;
    }

    m_pass.ResetForReception(*m_state.m_pRecWave, capacity);
    m_state.m_wMode &= static_cast<uint16_t>(~MODE_HALT);
    m_voice.Arm(m_state.m_settings.Voice_RegistSw, m_state.m_settings.Voice_RegistMax);
    m_pass.m_bVoiceArmed = m_voice.m_bVoiceArmed;
    m_services.DrawStatusPanel();
    m_roles.timers.StartTimer(kReceiveTimer, kTickTimerMs);
}

// Needs a live ring. The flag goes up before the recorder stops, so that OnWaveInData leaves the
// device stopped instead of re-arming it.
void ReceiveCycle::Halt()
{
    m_state.m_wMode |= MODE_HALT;
    m_state.m_pRecWave->StopRecord();
}

void ReceiveCycle::CheckVoice(uint32_t writePos)
{
    m_voice.CheckVoiceRecord({m_state.m_pRecWave.get(), writePos, m_pass.m_lRingLen},
                             m_state.m_settings.Voice_RegistTime, m_state.m_settings.Voice_RegistMax,
                             m_pass.m_lCodeMark);
    // The pass holds its own copy of the armed flag, which ReceiveTick reads, so it is renewed
    // after each check.
    m_pass.m_bVoiceArmed = m_voice.m_bVoiceArmed;
}

void ReceiveCycle::ReceiveTick()
{
    CWaveIO* ring = m_state.m_pRecWave.get();
    if (!ring || !(m_state.m_wMode & MODE_RECEIVE))
        return;
    const WorkingSettings& s = m_state.m_settings;
    const uint32_t cycle = CycleSamples();
    const uint32_t capacity = CapacitySamples();
    const uint32_t hold =
        m_pass.m_bVoiceArmed
            ? static_cast<uint32_t>(int32_t{s.Voice_RegistTime} * static_cast<int32_t>(kSampleRate))
            : s.m_lBlankSamples;
    // Once the blank has lasted long enough and no voice record is waiting, the last code no
    // longer holds up the turn of the buffer.
    if (!m_pass.m_bVoiceArmed && m_pass.m_detector.m_lSinceSymbol >= s.m_lBlankSamples)
        m_pass.m_lCodeMark = 0;
    // With a mark of 40000 and a hold of 16000, the write position must pass 56000 plus the margin
    // before the buffer is turned round.
    const uint32_t endMark = m_pass.m_lCodeMark + hold + kEndMarkMargin;

    // Taken before the new position is read, so this is what the previous tick left unanalysed.
    // With a 10 s cycle, more than 7 s of it halts the recorder.
    const uint32_t backlog = PendingNow();
    const std::string before = m_pass.m_strCode;
    m_state.m_wMode &= static_cast<uint16_t>(~MODE_BUSY);

    if (!(m_state.m_wMode & MODE_HALT)) {
        m_pass.m_lWritePos = ring->RecordPosition();
        CheckVoice(m_pass.m_lWritePos);
        // A cycle of 3 s or less leaves no margin: the backlog rule is off then.
        const bool behind = cycle > kBacklogMarginSamples && backlog > cycle - kBacklogMarginSamples;
        if (m_pass.m_lWritePos >= capacity || behind) {
            Halt();
            return;
        }
    } else if (PendingNow() < kDrainedSamples) {
        // The new pass starts over at position 0, so a symbol still open is completed first.
        m_pass.m_strCode = m_pass.FlushSymbol(m_pass.m_strCode);
        RestartRecording();
        return;
    }

    m_pass.UpdateBlankCounter();
    // The length comes from the pass before, and a longer pass outgrows it: at 80000 with the
    // write position at 80500 it becomes 80502, never above the capacity.
    if (m_pass.m_lWritePos > m_pass.m_lRingLen)
        m_pass.m_lRingLen = std::min(m_pass.m_lWritePos + 2, capacity);
    m_pass.RunAnalysis(true);

    if (!(m_state.m_wMode & MODE_HALT) && m_pass.m_lWritePos >= cycle && m_pass.m_lWritePos > endMark) {
        if (m_pass.m_lWritePos >= m_pass.m_lAnaPos) {
            // The device hands the buffer back; OnWaveInData re-arms it from the start.
            m_pass.m_lRingLen = ring->ResetRecord();
        } else {
            Halt(); // the analysis is still in the previous pass
            return;
        }
    }

    m_services.UpdateReceiveStatus(true);
    if (m_pass.m_strCode != before)
        m_services.RefreshForm();
}

// Reading the position before StartRecord keeps the length of the finished pass, which PendingNow
// needs for as long as the analysis lags in it.
void ReceiveCycle::OnWaveInData()
{
    CWaveIO* ring = m_state.m_pRecWave.get();
    if (!(m_state.m_wMode & MODE_RECEIVE) || !ring)
        return;
    // A device that failed (the sound server went away) ends the reception with a message,
    // as does one that cannot be re-armed: the lamp would otherwise stay lit over no sound.
    if (ring->InputFailed()) {
        EndWithoutInput();
        return;
    }
    ring->StopRecord();
    if (m_state.m_wMode & MODE_HALT)
        return;
    m_pass.m_lRingLen = ring->RecordPosition();
    if (!ring->StartRecord())
        EndWithoutInput();
}

// Reception ends before the message box runs its event loop. StopReceive destroys the ring, so
// callers must return without touching it.
void ReceiveCycle::EndWithoutInput()
{
    m_services.StopReceive();
    m_roles.form.ShowMessage(kMsgNoSoundInput, kAppTitle, MessageButtons::kOk, MessageOwner::kView);
}

void ReceiveCycle::RestartRecording()
{
    constexpr uint16_t kHalted = MODE_RECEIVE | MODE_HALT;
    if ((m_state.m_wMode & kHalted) != kHalted)
        return;
    CWaveIO& ring = *m_state.m_pRecWave;
    // A pending voice record whose sound was all recorded before the halt is written now;
    // one that needed sound from after it can never be whole, since the new pass overwrites
    // the ring from position 0.
    CheckVoice(ring.RecordPosition());
    m_voice.DropPending();
    if (!ring.StartRecord()) {
        EndWithoutInput();
        return;
    }
    // Positions are reset only once the recorder runs again, and the halt flag is cleared after
    // that, so the next tick reads a position belonging to the new pass.
    m_pass.ResetForNewPass();
    m_state.m_wMode &= static_cast<uint16_t>(~MODE_HALT);
    m_services.UpdateReceiveStatus(false);
}

// The code so far goes to the history before the ring is closed and destroyed. A later tick finds
// neither ring nor flag and returns.
void ReceiveCycle::StopReceive()
{
    if (m_state.m_wMode & MODE_FILE) {
        m_services.StopFileAnalysis();
        return;
    }
    if (!(m_state.m_wMode & MODE_RECEIVE))
        return;
    if (!m_pass.m_strCode.empty())
        m_services.RegisterReceivedCode(m_pass.m_strCode);
    if (m_state.m_pRecWave)
        m_state.m_pRecWave->CloseRecord();
    m_state.m_wMode &= static_cast<uint16_t>(~(MODE_RECEIVE | MODE_BUSY | MODE_HALT));
    m_state.m_pRecWave.reset();
    m_services.DrawStatusPanel();
}

} // namespace sorvel
