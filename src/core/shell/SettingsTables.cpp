// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Settings.h"

#include <cmath>

namespace sorvel {

// Holds the global settings with the analysis values derived from them, and turns levels and times
// into sample numbers. AnalysisParams starts in step with the default Analize_Mode of 1; after a
// mode change ComputeAnalysisTables has to run again.
Settings g_settings;
AnalysisParamSet AnalysisParams = AnalysisParamsForMode(1);
int16_t g_nStep = 2;
int16_t g_nPoints = 256;

AnalysisParamSet AnalysisParamsForMode(int16_t mode)
{
    switch (mode) {
    case 0: return {500, 1600, 4, 12, 5, 3, 5};
    case 1: return {200, 500, 3, 8, 3, 3, 5};
    default: return {60, 180, 2, 6, 2, 6, 6};
    }
}

void ComputeAnalysisTables()
{
    AnalysisParams = AnalysisParamsForMode(g_settings.Analize_Mode);
    g_nStep = 2;
    g_nPoints = 256;
}

int16_t TriggerAmplitude(int level)
{
    if (level == 0)
        return 0;
    // Profile edits outside 0-6 still go through the formula; clamp to the 16-bit range.
    const double amp = 32767.0 * std::pow(10.0, -0.25 * level);
    // Each level is a 5 dB step: level 2 gives 32767 * 0.3162, truncated to 10361. A negative
    // level would exceed 16 bits and stops here.
    if (amp >= 32767.0)
        return 32767;
    return static_cast<int16_t>(std::trunc(amp));
}

uint32_t BlankSamples(int16_t spaceTimeSec)
{
    // 3 s gives 33075 samples; even 32767 s fits the 32-bit product.
    return static_cast<uint32_t>(static_cast<int32_t>(spaceTimeSec) * static_cast<int32_t>(kSampleRate));
}

} // namespace sorvel
