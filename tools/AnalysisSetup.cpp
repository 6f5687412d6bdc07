#include "tools/AnalysisSetup.h"

#include "send/ToneTable.h"
#include "shell/Settings.h"

namespace sorvel::tools {

void PrepareAnalysisTables(const DecodeOptions& options)
{
    g_settings.Analize_Mode = options.mode;
    ComputeAnalysisTables();
    BuildBinNumbers();
}

void ConfigurePass(CAnalysisPass& pass, const DecodeOptions& options)
{
    pass.m_detector.SetAnalysisMode(options.mode);
    pass.m_nTrigger = TriggerAmplitude(options.trigger);
    pass.m_detector.m_lBlankSamples = BlankSamples(options.blank);
}

} // namespace sorvel::tools
