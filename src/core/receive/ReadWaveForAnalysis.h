// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "receive/AnalysisConversion.h"
#include "sound/CWaveIO.h"
#include "sound/RiffReader.h"

namespace sorvel {

// Reads a PCM RIFF WAVE file and converts it (AnalysisConversion: every n-th frame of a rate
// n x 11025, resampled from any other rate) into wave, set to 11025 Hz, mono, 16-bit with the
// notification window given: the samples of the file, then spareFrames zero samples. The data
// chunk is read piece by piece, so no more than the converted samples and a small buffer are
// held. False with a reason in plain English (wave is then freed):
// the file cannot be opened or is no RIFF WAVE file, the "fmt " chunk is missing, short or not
// PCM, there is no "data" chunk after it, the data chunk is shorter than it claims, the format
// cannot be converted (no channels, more than 32 bits, a rate of 0 or below 4000 Hz), or the
// memory cannot be had.
// The first half of ReadWaveForAnalysis, for readers that convert the data themselves: opens
// the file, finds its format and data chunk (the reader is then at the start of the data) and
// plans the conversion. False with the same reasons.
bool OpenWaveForAnalysis(const std::string& path, RiffReader& reader, AnalysisConversion& plan,
                         std::string& reason);

bool ReadWaveForAnalysis(const std::string& path, CWaveIO& wave, std::string& reason,
                         WaveNotify* window = nullptr, uint32_t spareFrames = 0);

} // namespace sorvel
