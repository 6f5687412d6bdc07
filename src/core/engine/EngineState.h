// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The state the engine's parts share: the flag word, the one sound object, the working
// settings and the form's members other than the code (the analysis pass holds m_strCode).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/WorkingSettings.h"
#include "sound/CWaveIO.h"

namespace sorvel {

struct EngineState {
    uint16_t m_wMode = 0;
    // The send or key tone, the receive ring or the wave-file buffer; one at a time.
    std::unique_ptr<CWaveIO> m_pRecWave;
    WorkingSettings m_settings;
    std::string m_strSelTitle; // the selected code-book line; empty when none
    std::string m_strStatus;   // the status text as last written
    int16_t m_nFileSec = 0;    // length of the analysed file in seconds, for the status text
};

} // namespace sorvel
