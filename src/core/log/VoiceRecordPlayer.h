// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plays one voice record at a time for a window that lists records: loads the file, starts
// it on the output device, and frees the device and the samples again when the record has
// played out or the window stops it.

#include <functional>
#include <memory>
#include <string>

#include "sound/CWaveIO.h"
#include "sound/WaveNotify.h"

namespace sorvel {

enum class PlayStart {
    kPlaying,
    kBusy,       // another record is still playing; it plays on
    kUnreadable, // the file is no wave file that can be read
    kNoDevice,   // the record was read, but the output would not start
};

class VoiceRecordPlayer : private WaveNotify {
  public:
    // finished is called after a record has played to its end and been let go, not after Stop.
    explicit VoiceRecordPlayer(std::function<void()> finished);
    ~VoiceRecordPlayer() override;
    VoiceRecordPlayer(const VoiceRecordPlayer&) = delete;
    VoiceRecordPlayer& operator=(const VoiceRecordPlayer&) = delete;

    PlayStart Start(const std::string& fileName);
    void Stop();
    bool IsPlaying() const { return m_pPlayer != nullptr; }

  private:
    void OnWaveOutDone(CWaveIO& wave) override;
    void OnWaveInData(CWaveIO& wave) override;

    std::function<void()> m_finished;
    std::unique_ptr<CWaveIO> m_pPlayer; // the record being played
};

} // namespace sorvel
