#include "receive/AnalysisConversion.h"

#include <algorithm>

#include "shell/Settings.h"

namespace sorvel {

namespace {

constexpr uint16_t kMaxBits = 32;

// One channel value on the 16-bit scale. Wider samples keep their top 16 bits.
int ChannelValue(const uint8_t* p, uint32_t bytes)
{
    if (bytes == 1)
        return (p[0] - 128) * 256;
    return static_cast<int16_t>(static_cast<uint16_t>(p[bytes - 2] | p[bytes - 1] << 8));
}

} // namespace

bool PlanAnalysisConversion(const WaveFormat& format, uint32_t dataBytes, AnalysisConversion& plan,
                            std::string& reason)
{
    if (format.nChannels == 0) {
        reason = "the format has no channels";
        return false;
    }
    if (format.wBitsPerSample > kMaxBits) {
        reason = "samples of " + std::to_string(format.wBitsPerSample) + " bits cannot be read";
        return false;
    }
    plan = AnalysisConversion{};
    plan.step = format.nSamplesPerSec / kSampleRate;
    if (plan.step == 0)
        plan.step = 1;
    plan.sampleBytes = format.wBitsPerSample > 8 ? (format.wBitsPerSample + 7u) / 8u : 1u;
    plan.frameBytes = plan.sampleBytes * format.nChannels;
    plan.frames = dataBytes / plan.frameBytes;
    plan.count = plan.frames / plan.step;
    plan.stereo = format.nChannels == 2;
    return true;
}

void ConvertAnalysisFrames(const AnalysisConversion& plan, const uint8_t* frames, uint64_t firstFrame,
                           uint32_t frameCount, int16_t* out)
{
    const uint64_t step = plan.step;
    uint64_t f = (firstFrame + step - 1) / step * step; // the first taken frame
    const uint64_t end = std::min(firstFrame + frameCount, uint64_t{plan.count} * step);
    for (; f < end; f += step) {
        const uint8_t* p = frames + (f - firstFrame) * plan.frameBytes;
        int v = ChannelValue(p, plan.sampleBytes);
        if (plan.stereo)
            v = (v + ChannelValue(p + plan.sampleBytes, plan.sampleBytes)) / 2;
        out[f / step] = static_cast<int16_t>(v);
    }
}

} // namespace sorvel
