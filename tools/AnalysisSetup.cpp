// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalysisSetup.h"

#include "shell/Settings.h"

namespace sorvel::tools {

// Carries one set of decode options to both kinds of analysis, converting trigger and blank time
// for a pass here and handing them over unconverted in the Settings below.
void ConfigurePass(CAnalysisPass& pass, const DecodeOptions& options)
{
    pass.m_detector.SetAnalysisMode(options.mode);
    pass.m_nTrigger = TriggerAmplitude(options.trigger);
    pass.m_detector.m_lBlankSamples = BlankSamples(options.blank);
}

Settings AnalysisSettings(const DecodeOptions& options)
{
    Settings s;
    s.Analize_Mode = options.mode;
    s.Receive_Trig = static_cast<int16_t>(options.trigger);
    s.Analize_SpaceTime = options.blank;
    return s;
}

} // namespace sorvel::tools
