// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings record: every value the user can adjust, named like its profile key,
// and the analysis values derived from it.

#include <cstdint>
#include <string>

namespace sorvel {

struct Settings {
    int16_t Version = 0;
    int16_t Send_Mark = 50;        // ms
    int16_t Send_Blank = 50;       // ms
    int16_t Send_Direct = 200;     // ms
    int16_t Receive_Trig = 2;      // level index 0-6
    int16_t Receive_Cycle = 20;    // s
    int16_t Analize_Mode = 1;      // 0, 1, 2
    int16_t Analize_SpaceTime = 3; // s
    int16_t Buffer_Loop = 0;       // carried only
    int16_t Hist_Great3Chr = 1;    // 0/1
    int16_t Voice_RegistTime = 6;  // s
    int16_t Voice_RegistSw = 0;    // 0/1
    int16_t Voice_RegistMode = 1;  // 0/1
    int16_t Voice_RegistMax = 100; // count
    std::string Default_directory; // at most kMaxDirectoryBytes bytes
    int16_t WindowSize1x = 40;
    int16_t WindowSize1y = 10;
    int16_t WindowSize2x = 625;
    int16_t WindowSize2y = 475;

    bool operator==(const Settings&) const = default;
};

constexpr std::size_t kMaxDirectoryBytes = 259; // the profile string buffer is 260 bytes
constexpr uint32_t kSampleRate = 11025;         // samples per second everywhere

extern Settings g_settings;

// The seven thresholds of one analysis strictness level.
struct AnalysisParamSet {
    int16_t nToneMin;
    int16_t nPairMin;
    int16_t nNoiseDiv;
    int16_t nMeanDivHigh;
    int16_t nMeanDivLow;
    int16_t nFloorDiv;
    int16_t nTwistDiv;

    bool operator==(const AnalysisParamSet&) const = default;
};

extern AnalysisParamSet AnalysisParams;
extern int16_t g_nStep;   // every g_nStep-th sample of a block is taken
extern int16_t g_nPoints; // points of one transform

// The parameter row for an analysis mode: 0, 1, anything else.
AnalysisParamSet AnalysisParamsForMode(int16_t mode);

// Fills AnalysisParams from g_settings.Analize_Mode and sets the geometry. The detector's own
// tables (window, twiddles, tone bins) are an object it is handed: receive/AnalysisTables.h.
void ComputeAnalysisTables();

// Trigger amplitude on the 16-bit sample scale for a Receive_Trig level.
int16_t TriggerAmplitude(int level);

// Blank judgement in samples for Analize_SpaceTime.
uint32_t BlankSamples(int16_t spaceTimeSec);

} // namespace sorvel
