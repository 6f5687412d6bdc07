#include "receive/AnalysisConversion.h"

#include <algorithm>

#include "shell/Settings.h"

namespace sorvel {

namespace {

constexpr uint16_t kMaxBits = 32;

// One channel value on the 16-bit scale. Wider samples keep their top 16 bits.
template <uint32_t Bytes> inline int ChannelValue(const uint8_t* p)
{
    if constexpr (Bytes == 1)
        return (p[0] - 128) * 256;
    else
        return static_cast<int16_t>(static_cast<uint16_t>(p[Bytes - 2] | p[Bytes - 1] << 8));
}

// n taken frames, the first at p, stride bytes apart (Stride: known in advance, 0: not).
template <uint32_t Bytes, bool Stereo, std::size_t Stride>
void ConvertStrided(const uint8_t* __restrict p, std::size_t stride, std::size_t n, int16_t* __restrict out)
{
    if constexpr (Stride != 0)
        stride = Stride;
    for (std::size_t i = 0; i < n; ++i) {
        const uint8_t* f = p + i * stride;
        int v = ChannelValue<Bytes>(f);
        if constexpr (Stereo)
            v = (v + ChannelValue<Bytes>(f + Bytes)) / 2;
        out[i] = static_cast<int16_t>(v);
    }
}

template <uint32_t Bytes, bool Stereo>
void ConvertTaken(const uint8_t* p, std::size_t stride, std::size_t n, int16_t* out)
{
    // 16-bit files at 22050 and 44100 Hz (and 11025 Hz stereo) get loops the compiler can
    // vectorise.
    if constexpr (Bytes == 2) {
        switch (stride) {
        case 4: return ConvertStrided<Bytes, Stereo, 4>(p, stride, n, out);
        case 8: return ConvertStrided<Bytes, Stereo, 8>(p, stride, n, out);
        case 16: return ConvertStrided<Bytes, Stereo, 16>(p, stride, n, out);
        default: break;
        }
    }
    ConvertStrided<Bytes, Stereo, 0>(p, stride, n, out);
}

template <uint32_t Bytes>
void ConvertTaken(bool stereo, const uint8_t* p, std::size_t stride, std::size_t n, int16_t* out)
{
    if (stereo)
        ConvertTaken<Bytes, true>(p, stride, n, out);
    else
        ConvertTaken<Bytes, false>(p, stride, n, out);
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
    const uint64_t first = (firstFrame + step - 1) / step * step; // the first taken frame
    const uint64_t end = std::min(firstFrame + frameCount, uint64_t{plan.count} * step);
    if (first >= end)
        return;
    const uint8_t* p = frames + (first - firstFrame) * plan.frameBytes;
    const auto stride = static_cast<std::size_t>(step * plan.frameBytes);
    const auto n = static_cast<std::size_t>((end - first + step - 1) / step);
    int16_t* o = out + first / step;
    switch (plan.sampleBytes) {
    case 1: ConvertTaken<1>(plan.stereo, p, stride, n, o); break;
    case 2: ConvertTaken<2>(plan.stereo, p, stride, n, o); break;
    case 3: ConvertTaken<3>(plan.stereo, p, stride, n, o); break;
    default: ConvertTaken<4>(plan.stereo, p, stride, n, o); break;
    }
}

} // namespace sorvel
