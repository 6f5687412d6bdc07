// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/SendSequencer.h"

#include "engine/EngineFlags.h"
#include "engine/SoundErrors.h"
#include "send/SendStream.h"
#include "send/Symbols.h"

namespace sorvel {

// Plays whole codes and single key tones on the one sound object held in m_state. SendCode builds
// and starts a code at once, while KeyTone puts symbol indexes in a ring that PlayNextKeyTone
// empties one entry at a time. Both builders end in StartPlayback, which either sets MODE_PLAY or
// releases the object again. OnPlaybackDone has to follow a playback: it frees the object for the
// next sound and, after a key tone, starts the next queued one.
SendSequencer::SendSequencer(EngineState& state, EngineServices& services, WaveNotify& window)
    : m_state(state), m_services(services), m_window(window)
{
}

int SendSequencer::QueuedKeys() const
{
    // Adding the size keeps the difference from going negative once the write index has wrapped:
    // write 2 and read 28 give (2 - 28 + 30) % 30 = 4.
    return (m_nKeyWrite - m_nKeyRead + kKeyQueueSize) % kKeyQueueSize;
}

void SendSequencer::ClearKeyQueue()
{
    m_nKeyWrite = 0;
    m_nKeyRead = 0;
}

void SendSequencer::KeyTone(char ch)
{
    if (!(m_state.m_wMode & MODE_DIRECT))
        return;
    const int16_t i = SymbolIndex(ch);
    if (i < 0)
        return;
    const int next = (m_nKeyWrite + 1) % kKeyQueueSize;
    // Equal indexes mean an empty queue, so one slot stays unused; a key that would make them meet
    // is dropped.
    if (next != m_nKeyRead) {
        m_keyQueue[m_nKeyWrite] = i;
        m_nKeyWrite = next;
    }
    if (!(m_state.m_wMode & (MODE_PLAY | MODE_RECEIVE))) {
        PlayNextKeyTone();
        m_services.DrawStatusPanel();
    }
}

void SendSequencer::PlayNextKeyTone()
{
    if (m_nKeyRead == m_nKeyWrite)
        return;
    const int16_t i = m_keyQueue[m_nKeyRead];
    m_nKeyRead = (m_nKeyRead + 1) % kKeyQueueSize;
    if (i < 0 || i >= kDigitCount || m_state.m_pRecWave)
        return; // the entry is consumed silently
    m_state.m_pRecWave = std::make_unique<CWaveIO>();
    const KeyToneBuild built =
        BuildKeyToneStream(*m_state.m_pRecWave, i, m_state.m_settings.Send_Direct, &m_window);
    if (built == KeyToneBuild::kNoTone) {
        m_state.m_pRecWave.reset();
        m_services.ReportSoundError(kNoMemoryError);
        return;
    }
    if (built == KeyToneBuild::kNoTail)
        m_services.ReportSoundError(kNoMemoryError); // the tone plays without its tail
    StartPlayback();
    // StartPlayback releases the object when the start fails, so a pointer still set means the
    // tone is playing. The flag lets OnPlaybackDone tell it from a code.
    if (m_state.m_pRecWave)
        m_state.m_wMode |= MODE_KEYTONE;
}

void SendSequencer::SendCode(const std::string& code)
{
    if (code.empty())
        return;
    if ((m_state.m_wMode & (MODE_PLAY | MODE_RECEIVE | MODE_FILE)) || m_state.m_pRecWave)
        return;
    m_state.m_pRecWave = std::make_unique<CWaveIO>();
    if (!BuildSendStream(*m_state.m_pRecWave, code, m_state.m_settings.Send_Mark,
                         m_state.m_settings.Send_Blank, &m_window)) {
        m_state.m_pRecWave.reset();
        m_services.ReportSoundError(kNoMemoryError);
        return;
    }
    StartPlayback();
    if (m_state.m_pRecWave)
        m_services.DrawStatusPanel();
}

void SendSequencer::StartPlayback()
{
    const int s = m_state.m_pRecWave->Play();
    if (s == kStartOk) {
        m_state.m_wMode |= MODE_PLAY;
        return;
    }
    m_state.m_pRecWave.reset();
    // A start code of 3 is reported as 13, which SoundErrorText turns into the cannot-open-output
    // text.
    m_services.ReportSoundError(s + kPlayErrorBase);
}

bool SendSequencer::OnPlaybackDone()
{
    // Asked before the object is released below, as the answer goes with it.
    const bool failed = m_state.m_pRecWave && m_state.m_pRecWave->OutputFailed();
    if (m_state.m_pRecWave) {
        m_state.m_pRecWave->ClosePlay();
        m_state.m_pRecWave.reset();
    }
    const bool wasKeyTone = m_state.m_wMode & MODE_KEYTONE;
    m_state.m_wMode &= static_cast<uint16_t>(~(MODE_PLAY | MODE_KEYTONE));
    if (failed) {
        ClearKeyQueue(); // the keys waiting would only fail one by one
        return false;
    }
    if (wasKeyTone)
        PlayNextKeyTone();
    return true;
}

} // namespace sorvel
