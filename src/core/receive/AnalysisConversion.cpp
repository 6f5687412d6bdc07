// SPDX-License-Identifier: GPL-3.0-or-later
#include "receive/AnalysisConversion.h"

#include <algorithm>
#include <limits>

namespace sorvel {

namespace {

// Checks a PCM header, plans its conversion, and turns raw frames into mono values on the 16-bit
// scale. PlanAnalysisConversion fills in the plan that ConvertAnalysisFrames and MixAnalysisFrames
// then work from, so a plan it refused must not reach them. Both choose a template instance by
// sample size and channel count once per call, which keeps format tests out of the sample loops.
// The first thins the frames by the step and writes integers; the second keeps each frame and
// writes floats for the resampler.
constexpr uint16_t kMaxBits = 32;

// One channel value on the 16-bit scale. Wider samples keep their top 16 bits.
template <uint32_t Bytes> inline int ChannelValue(const uint8_t* p)
{
    // Unsigned 8-bit data has silence at 128, so 0 gives -32768 and 255 gives 32512. Wider samples
    // are signed and little-endian: the last two bytes are the top ones, bytes 1 and 2 of a 24-bit
    // sample.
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
        // The sum of two 16-bit values fits an int; the division drops the fraction towards zero,
        // so -3 and 0 give -1.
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
        // The stride is step x frame size: 4 for 22050 Hz mono (2 x 2), 16 for 44100 Hz stereo (4
        // x 4). Other strides take the general loop with the same result.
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

template <uint32_t Bytes, bool Stereo>
void MixFrames(const uint8_t* p, std::size_t frameBytes, std::size_t n, float* out)
{
    for (std::size_t i = 0; i < n; ++i, p += frameBytes) {
        int v = ChannelValue<Bytes>(p);
        if constexpr (Stereo)
            v = (v + ChannelValue<Bytes>(p + Bytes)) / 2;
        // The mean is taken in integers before the cast, so both paths round stereo alike.
        out[i] = static_cast<float>(v);
    }
}

template <uint32_t Bytes>
void MixFrames(bool stereo, const uint8_t* p, std::size_t frameBytes, std::size_t n, float* out)
{
    if (stereo)
        MixFrames<Bytes, true>(p, frameBytes, n, out);
    else
        MixFrames<Bytes, false>(p, frameBytes, n, out);
}

} // namespace

uint64_t ResampledCount(uint64_t frames, uint32_t rate)
{
    // Adding half the divisor rounds to nearest: 100 frames at 48000 Hz give (1102500 + 24000) /
    // 48000 = 23.
    return rate == 0 ? 0 : (frames * kSampleRate + rate / 2) / rate;
}

bool CheckSourceRate(uint32_t rate, std::string& reason)
{
    // Tested before the lower limit, so that a rate of 0 is reported as damage and not as too low.
    if (rate == 0 || rate > kMaxSourceRate) {
        reason = "damaged: a sample rate of " + std::to_string(rate) + " Hz";
        return false;
    }
    if (rate < kMinSourceRate) {
        reason = "the sample rate of " + std::to_string(rate) + " Hz is too low for DTMF (at least " +
                 std::to_string(kMinSourceRate) + " Hz)";
        return false;
    }
    return true;
}

bool PlanAnalysisConversion(const WaveFormat& format, uint32_t dataBytes, AnalysisConversion& plan,
                            std::string& reason)
{
    if (format.nChannels == 0) {
        reason = "the format has no channels";
        return false;
    }
    if (format.wBitsPerSample == 0 || format.wBitsPerSample > kMaxHeaderBits) {
        reason = "damaged: " + std::to_string(format.wBitsPerSample) + " bits per sample";
        return false;
    }
    if (format.wBitsPerSample > kMaxBits) {
        reason = "samples of " + std::to_string(format.wBitsPerSample) + " bits cannot be read";
        return false;
    }
    if (!CheckSourceRate(format.nSamplesPerSec, reason))
        return false;
    plan = AnalysisConversion{};
    plan.rate = format.nSamplesPerSec;
    plan.resample = plan.rate % kSampleRate != 0;
    plan.step = plan.resample ? 1 : plan.rate / kSampleRate;
    // Odd widths occupy whole bytes: 12 bits take 2, 20 bits take 3.
    plan.sampleBytes = format.wBitsPerSample > 8 ? (format.wBitsPerSample + 7u) / 8u : 1u;
    plan.frameBytes = plan.sampleBytes * format.nChannels;
    // A partial frame at the end is dropped. The divisor is at least 1, since zero channels were
    // refused above.
    plan.frames = dataBytes / plan.frameBytes;
    plan.stereo = format.nChannels == 2;
    const uint64_t count = plan.resample ? ResampledCount(plan.frames, plan.rate) : plan.frames / plan.step;
    // Resampling upwards can outgrow 32 bits: 4000 Hz yields about 2.76 samples per frame.
    if (count > std::numeric_limits<uint32_t>::max()) {
        reason = "too many samples";
        return false;
    }
    plan.count = static_cast<uint32_t>(count);
    return true;
}

std::size_t ConvertAnalysisFrames(const AnalysisConversion& plan, const uint8_t* frames, uint64_t firstFrame,
                                  uint32_t frameCount, int16_t* out)
{
    const uint64_t step = plan.step;
    // Rounds up to a multiple of the step, so pieces may start anywhere: with step 4, ten frames
    // from frame 6 start at 8 and end before 16, which takes frames 8 and 12.
    const uint64_t first = (firstFrame + step - 1) / step * step; // the first taken frame
    const uint64_t end = std::min(firstFrame + frameCount, uint64_t{plan.count} * step);
    if (first >= end)
        return 0;
    const uint8_t* p = frames + (first - firstFrame) * plan.frameBytes;
    const auto stride = static_cast<std::size_t>(step * plan.frameBytes);
    const auto n = static_cast<std::size_t>((end - first + step - 1) / step);
    switch (plan.sampleBytes) {
    case 1: ConvertTaken<1>(plan.stereo, p, stride, n, out); break;
    case 2: ConvertTaken<2>(plan.stereo, p, stride, n, out); break;
    case 3: ConvertTaken<3>(plan.stereo, p, stride, n, out); break;
    // Four bytes is the one size left, as the plan refuses more than 32 bits.
    default: ConvertTaken<4>(plan.stereo, p, stride, n, out); break;
    }
    return n;
}

void MixAnalysisFrames(const AnalysisConversion& plan, const uint8_t* frames, uint32_t frameCount, float* out)
{
    switch (plan.sampleBytes) {
    case 1: MixFrames<1>(plan.stereo, frames, plan.frameBytes, frameCount, out); break;
    case 2: MixFrames<2>(plan.stereo, frames, plan.frameBytes, frameCount, out); break;
    case 3: MixFrames<3>(plan.stereo, frames, plan.frameBytes, frameCount, out); break;
    default: MixFrames<4>(plan.stereo, frames, plan.frameBytes, frameCount, out); break;
    }
}

} // namespace sorvel
