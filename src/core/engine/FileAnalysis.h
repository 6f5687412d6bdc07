// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Analysis of a stored WAVE file: the file is converted to the reception format, played,
// and analysed in step with the playback by the same pass as live reception.

#include <string>

#include "engine/EngineRoles.h"
#include "engine/EngineServices.h"
#include "engine/EngineState.h"
#include "log/VoiceRecorder.h"
#include "receive/CAnalysisPass.h"
#include "sound/WaveNotify.h"

namespace sorvel {

class FileAnalysis {
  public:
    FileAnalysis(EngineState& state, const EngineRoles& roles, EngineServices& services, CAnalysisPass& pass,
                 VoiceRecorder& voice, WaveNotify& window);

    // Loads, converts and starts playing; timer 501 drives the rest.
    void StartFileAnalysis(const std::string& path);
    // One tick of timer 501.
    void FileAnalysisTick();
    // Ends the analysis, handing the code so far to the history.
    void StopFileAnalysis();
    // The playback has reached its end; the buffer stays for the rest of the analysis.
    void OnPlaybackDone();

  private:
    void Fail(const char* text);

    EngineState& m_state;
    EngineRoles m_roles;
    EngineServices& m_services;
    CAnalysisPass& m_pass;
    VoiceRecorder& m_voice;
    WaveNotify& m_window;
};

} // namespace sorvel
