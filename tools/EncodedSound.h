// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bytes of a sound file made from 16-bit mono samples, in the format its name asks for:
// .flac FLAC, .ogg or .oga Ogg Vorbis, anything else WAV. Made whole in memory first, so
// that a failure leaves no half-written file, and so that standard output gets a WAV whose
// sizes are filled in.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sound/CWaveIO.h"

namespace sorvel::tools {

enum class SoundFileKind { kWav, kFlac, kOgg };

// The kind an output name asks for; none for an extension of a format that is not written.
std::optional<SoundFileKind> KindForName(const std::string& name);

// The program's own WAV file of the wave (its comment chunk included), as SaveWave writes it.
bool ProgramWavBytes(CWaveIO& wave, std::string& bytes, std::string& reason);

// The samples at `rate` as a file of `kind` through libsndfile.
bool SoundFileBytes(const std::vector<int16_t>& samples, uint32_t rate, SoundFileKind kind, std::string& bytes,
                    std::string& reason);

// The samples at 11025 Hz resampled to `rate` with libsoxr.
bool ResampleFrom11025(const int16_t* samples, std::size_t count, uint32_t rate, std::vector<int16_t>& out,
                       std::string& reason);

} // namespace sorvel::tools
