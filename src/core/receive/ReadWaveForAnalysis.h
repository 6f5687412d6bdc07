#pragma once

#include <cstdint>
#include <string>

#include "sound/CWaveIO.h"

namespace sorvel {

// Reads a PCM RIFF WAVE file and converts it (AnalysisConversion) into wave, set to 11025 Hz,
// mono, 16-bit with the notification window given: the samples of the file, then spareFrames
// zero samples. The data chunk is read piece by piece, so no more than the converted samples
// and a small buffer are held. False with a reason in plain English (wave is then freed):
// the file cannot be opened or is no RIFF WAVE file, the "fmt " chunk is missing, short or not
// PCM, there is no "data" chunk after it, the data chunk is shorter than it claims, the format
// cannot be converted, or the memory cannot be had.
bool ReadWaveForAnalysis(const std::string& path, CWaveIO& wave, std::string& reason,
                         WaveNotify* window = nullptr, uint32_t spareFrames = 0);

} // namespace sorvel
