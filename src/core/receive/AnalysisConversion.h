#pragma once
// How the samples of a PCM file become the analysis samples (11025 Hz, mono, 16-bit): every
// n-th frame, n = rate / 11025 (at least 1), without filtering; 8-bit as (byte - 128) x 256;
// two channels as their mean; otherwise the first channel.

#include <cstdint>
#include <string>

#include "sound/WaveFormat.h"

namespace sorvel {

struct AnalysisConversion {
    uint32_t step = 1;        // source frames per analysis sample
    uint32_t frames = 0;      // whole source frames in the data
    uint32_t count = 0;       // analysis samples: frames / step
    uint32_t sampleBytes = 1; // bytes of one channel value
    uint32_t frameBytes = 1;  // bytes of one source frame
    bool stereo = false;      // two channels, averaged

    // Frames to read so that every taken frame is there.
    uint64_t UsedFrames() const { return count == 0 ? 0 : uint64_t{count - 1} * step + 1; }
    // The file is already in the analysis format: its bytes are the samples.
    bool IsIdentity() const { return step == 1 && frameBytes == 2 && sampleBytes == 2; }
};

// Plans the conversion of a data chunk of dataBytes bytes; false with a reason in plain
// English when the format cannot be analysed.
bool PlanAnalysisConversion(const WaveFormat& format, uint32_t dataBytes, AnalysisConversion& plan,
                            std::string& reason);

// Converts the taken frames among frameCount whole frames that start with frame firstFrame
// of the data: frame f (f % step == 0, f / step < count) becomes out[f / step].
void ConvertAnalysisFrames(const AnalysisConversion& plan, const uint8_t* frames, uint64_t firstFrame,
                           uint32_t frameCount, int16_t* out);

} // namespace sorvel
