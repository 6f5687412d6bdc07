// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FileAnalysis.h"

#include "engine/EngineFlags.h"
#include "engine/EngineMessages.h"
#include "engine/SoundErrors.h"
#include "receive/DetectorConstants.h"
#include "receive/ReadWaveForAnalysis.h"
#include "shell/Settings.h"

namespace sorvel {

namespace {
constexpr uint32_t kFileSecRounding = 4000; // samples added before the length is cut to seconds
} // namespace

FileAnalysis::FileAnalysis(EngineState& state, const EngineRoles& roles, EngineServices& services,
                           CAnalysisPass& pass, VoiceRecorder& voice, WaveNotify& window)
    : m_state(state), m_roles(roles), m_services(services), m_pass(pass), m_voice(voice), m_window(window)
{
}

void FileAnalysis::Fail(const char* text)
{
    m_roles.form.ShowMessage(text, kAppTitle, MessageButtons::kOk, MessageOwner::kView);
}

void FileAnalysis::StartFileAnalysis(const std::string& path)
{
    if (m_state.m_pRecWave) {
        Fail(kMsgCannotAnalyse);
        return;
    }
    auto wave = std::make_unique<CWaveIO>();
    std::string reason;
    // An empty data chunk leaves nothing to play or analyse: refused like an unreadable file.
    if (!ReadWaveForAnalysis(path, *wave, reason, &m_window) || wave->FrameCount() == 0) {
        Fail(kMsgFileReadFailed);
        return;
    }
    const uint32_t count = wave->FrameCount();
    m_state.m_nFileSec = static_cast<int16_t>((uint64_t{count} + kFileSecRounding) / kSampleRate);
    m_state.m_pRecWave = std::move(wave);

    m_state.m_wMode |= MODE_PLAY | MODE_RECEIVE | MODE_HALT | MODE_FILE;
    m_services.ClearCodeForReception();
    const int started = m_state.m_pRecWave->Play();
    m_pass.ResetForFile(*m_state.m_pRecWave, count);
    m_voice.Disarm();
    if (started != kStartOk) {
        // Without the playback the position would never move: end at once and say why.
        StopFileAnalysis();
        m_services.ReportSoundError(started + kPlayErrorBase);
        return;
    }
    // The lamps show the analysis at once: "Play" red while the file plays, "Rec" grey.
    m_services.DrawStatusPanel();
    m_roles.timers.StartTimer(kFileTimer, kTickTimerMs);
}

void FileAnalysis::FileAnalysisTick()
{
    CWaveIO* wave = m_state.m_pRecWave.get();
    if (!wave || !(m_state.m_wMode & MODE_FILE))
        return;
    const std::string before = m_pass.m_strCode;
    m_state.m_wMode &= static_cast<uint16_t>(~MODE_BUSY);

    m_pass.m_lWritePos = wave->PlayPosition();
    if (wave->IsPlaying() && m_pass.m_lWritePos == m_pass.m_lRingLen) {
        wave->StopPlay();
        m_state.m_wMode &= static_cast<uint16_t>(~MODE_PLAY);
    }
    // The end: the playback is over and less than a block is left (or the analysis has
    // caught up with the position where the playback stopped).
    const bool caughtUp =
        m_pass.m_lWritePos <= m_pass.m_lAnaPos || m_pass.m_lWritePos - m_pass.m_lAnaPos < kBlockSamples;
    if (!(m_state.m_wMode & MODE_PLAY) && caughtUp) {
        m_pass.m_strCode = m_pass.FlushSymbol(m_pass.m_strCode);
        StopFileAnalysis();
        return;
    }
    m_pass.RunAnalysis(false);
    m_services.UpdateReceiveStatus(false);
    if (m_pass.m_strCode != before)
        m_services.RefreshForm();
}

void FileAnalysis::StopFileAnalysis()
{
    if (!m_pass.m_strCode.empty())
        m_services.RegisterReceivedCode(m_pass.m_strCode);
    if (CWaveIO* wave = m_state.m_pRecWave.get()) {
        wave->StopPlay();
        wave->ClosePlay();
    }
    m_state.m_wMode &= static_cast<uint16_t>(~(MODE_PLAY | MODE_RECEIVE | MODE_BUSY | MODE_FILE | MODE_HALT));
    m_state.m_pRecWave.reset();
    m_services.DrawStatusPanel();
    m_services.RefreshForm();
}

void FileAnalysis::OnPlaybackDone()
{
    if (m_state.m_pRecWave)
        m_state.m_pRecWave->StopPlay();
    m_state.m_wMode &= static_cast<uint16_t>(~MODE_PLAY);
}

} // namespace sorvel
