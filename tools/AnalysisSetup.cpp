#include "AnalysisSetup.h"

#include "shell/Settings.h"

namespace sorvel::tools {

void ConfigurePass(CAnalysisPass& pass, const DecodeOptions& options)
{
    pass.m_detector.SetAnalysisMode(options.mode);
    pass.m_nTrigger = TriggerAmplitude(options.trigger);
    pass.m_detector.m_lBlankSamples = BlankSamples(options.blank);
}

} // namespace sorvel::tools
