// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/VoiceRecordPlayer.h"

#include <utility>

namespace sorvel {

VoiceRecordPlayer::VoiceRecordPlayer(std::function<void()> finished) : m_finished(std::move(finished)) {}

VoiceRecordPlayer::~VoiceRecordPlayer()
{
    Stop();
}

PlayStart VoiceRecordPlayer::Start(const std::string& fileName)
{
    if (m_pPlayer)
        return PlayStart::kBusy;
    m_pPlayer = std::make_unique<CWaveIO>();
    // The notification target goes with the format; LoadWave replaces the format only.
    m_pPlayer->SetFormat(0, 0, 0, this);
    if (m_pPlayer->LoadWave(fileName) != kLoadOk) {
        m_pPlayer.reset();
        return PlayStart::kUnreadable;
    }
    if (m_pPlayer->Play() != kStartOk) {
        Stop();
        return PlayStart::kNoDevice;
    }
    return PlayStart::kPlaying;
}

void VoiceRecordPlayer::Stop()
{
    if (!m_pPlayer)
        return;
    m_pPlayer->ClosePlay();
    m_pPlayer->Free();
    m_pPlayer.reset();
}

void VoiceRecordPlayer::OnWaveOutDone(CWaveIO& wave)
{
    // A notice left over from a record already stopped belongs to nobody.
    if (&wave != m_pPlayer.get())
        return;
    Stop();
    if (m_finished)
        m_finished();
}

void VoiceRecordPlayer::OnWaveInData(CWaveIO& wave)
{
    wave.CloseRecord();
}

} // namespace sorvel
