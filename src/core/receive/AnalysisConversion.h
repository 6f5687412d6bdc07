// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the samples of a PCM file become the analysis samples (11025 Hz, mono, 16-bit). Each
// frame gives one value: 8-bit as (byte - 128) x 256, wider samples by their top 16 bits; two
// channels as their mean, otherwise the first channel. A rate that is a whole multiple of
// 11025 takes every n-th frame, n = rate / 11025, without filtering; any other rate from 4000 Hz
// up is resampled (Resampler) to round(frames x 11025 / rate) samples.

#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/Settings.h"
#include "sound/WaveFormat.h"

namespace sorvel {

// Lowest rate that still carries the DTMF band (up to 1633 Hz) with room for the filter.
constexpr uint32_t kMinSourceRate = 4000;
// Above the highest rate any recorder writes: a header claiming more is damaged.
constexpr uint32_t kMaxSourceRate = 768000;
// Above the widest sample any format has: a header claiming more (or 0) is damaged.
constexpr uint16_t kMaxHeaderBits = 64;

struct AnalysisConversion {
    uint32_t rate = kSampleRate; // source frames per second
    bool resample = false;       // the rate is no whole multiple of 11025
    uint32_t step = 1;           // source frames per analysis sample (without resampling)
    uint32_t frames = 0;         // whole source frames in the data
    uint32_t count = 0;          // analysis samples: frames / step, or the resampled length
    uint32_t sampleBytes = 1;    // bytes of one channel value
    uint32_t frameBytes = 1;     // bytes of one source frame
    bool stereo = false;         // two channels, averaged

    // Frames to read so that every taken frame is there (all of them when resampling).
    uint64_t UsedFrames() const
    {
        if (resample)
            return frames;
        return count == 0 ? 0 : uint64_t{count - 1} * step + 1;
    }
    // The file is already in the analysis format: its bytes are the samples.
    bool IsIdentity() const { return !resample && step == 1 && frameBytes == 2 && sampleBytes == 2; }
};

// Analysis samples of frames at rate when resampled: round(frames x 11025 / rate).
uint64_t ResampledCount(uint64_t frames, uint32_t rate);

// Refuses a rate of 0, below kMinSourceRate or above kMaxSourceRate: false with a reason in
// plain English.
bool CheckSourceRate(uint32_t rate, std::string& reason);

// Plans the conversion of a data chunk of dataBytes bytes; false with a reason in plain
// English when the format cannot be analysed.
bool PlanAnalysisConversion(const WaveFormat& format, uint32_t dataBytes, AnalysisConversion& plan,
                            std::string& reason);

// Without resampling: converts the taken frames among frameCount whole frames that start with
// frame firstFrame of the data. Frame f (f % step == 0, f / step < count) is taken; the taken
// ones go to out[0], out[1], ...; returns how many.
std::size_t ConvertAnalysisFrames(const AnalysisConversion& plan, const uint8_t* frames, uint64_t firstFrame,
                                  uint32_t frameCount, int16_t* out);

// For resampling: the value of each of frameCount whole frames, on the 16-bit scale.
void MixAnalysisFrames(const AnalysisConversion& plan, const uint8_t* frames, uint32_t frameCount,
                       float* out);

} // namespace sorvel
