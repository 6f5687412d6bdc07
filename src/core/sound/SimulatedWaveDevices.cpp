// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/SimulatedWaveDevices.h"

#include <algorithm>

#include "sound/SimulatedWaveStream.h"

namespace sorvel {

namespace {
// Clock frames moved at once, so that a long advance needs no long line buffer.
constexpr uint64_t kStepFrames = 65536;

// Streams divide by the sample rate and the block alignment, so neither may be zero. The rate is
// tested directly; the alignment follows from channels and sample size, as 16 / 8 * 2 = 4 for
// 16-bit stereo.
bool Supported(const WaveFormat& f)
{
    return f.wFormatTag == kFormatPcm && f.nChannels != 0 && f.nSamplesPerSec != 0 &&
           (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) &&
           f.nBlockAlign == f.wBitsPerSample / 8 * f.nChannels;
}
} // namespace

// A clock rate of 0 becomes 1, because streams divide by it to turn clock frames into their own.
SimulatedWaveDevices::SimulatedWaveDevices(uint32_t clockRate) : m_clockRate(clockRate ? clockRate : 1) {}

SimulatedWaveDevices::~SimulatedWaveDevices()
{
    // Callers own the streams and may keep them longer; detaching clears the back pointer their
    // destructors would otherwise use.
    for (SimulatedWaveStream* s : m_streams)
        s->Detach();
}

std::unique_ptr<WaveStream> SimulatedWaveDevices::OpenOutput(const WaveFormat& format,
                                                             WaveDoneCallback onDone)
{
    if (m_bFailOpenOutput)
        return nullptr;
    return Open(true, format, std::move(onDone));
}

std::unique_ptr<WaveStream> SimulatedWaveDevices::OpenInput(const WaveFormat& format, WaveDoneCallback onData)
{
    if (m_bFailOpenInput)
        return nullptr;
    return Open(false, format, std::move(onData));
}

std::unique_ptr<WaveStream> SimulatedWaveDevices::Open(bool output, const WaveFormat& format,
                                                       WaveDoneCallback onDone)
{
    if (!Supported(format))
        return nullptr;
    // The caller gets ownership while m_streams keeps a bare pointer, which the stream's
    // destructor takes out again through Forget.
    auto stream = std::make_unique<SimulatedWaveStream>(this, output, format, std::move(onDone));
    m_streams.push_back(stream.get());
    ++(output ? m_nOutputsOpened : m_nInputsOpened);
    return stream;
}

void SimulatedWaveDevices::Forget(SimulatedWaveStream* stream)
{
    // A stream reset, restarted and reset again before delivery is queued twice, so all its
    // entries must go or DeliverPending would reach a destroyed stream.
    std::erase(m_streams, stream);
    std::erase(m_pending, stream);
}

void SimulatedWaveDevices::FailRunningStreams()
{
    // Fail only marks the stream and queues its callback, so m_streams does not change during this
    // loop.
    for (SimulatedWaveStream* s : m_streams)
        s->Fail();
}

int SimulatedWaveDevices::OpenOutputs() const
{
    return static_cast<int>(
        std::count_if(m_streams.begin(), m_streams.end(), [](auto* s) { return s->IsOutput(); }));
}

int SimulatedWaveDevices::OpenInputs() const
{
    return static_cast<int>(m_streams.size()) - OpenOutputs();
}

void SimulatedWaveDevices::AdvanceFrames(uint64_t frames)
{
    const uint64_t from = Frames();
    // Adding whole thousands keeps any fraction of a frame left by AdvanceMs.
    m_milliFrames += frames * 1000;
    Step(from, Frames());
    DeliverPending();
}

void SimulatedWaveDevices::AdvanceMs(uint64_t ms)
{
    const uint64_t from = Frames();
    // One millisecond is clockRate thousandths of a frame: at 11025 Hz it adds 11025, which is
    // 11.025 frames.
    m_milliFrames += ms * m_clockRate;
    Step(from, Frames());
    DeliverPending();
}

void SimulatedWaveDevices::Step(uint64_t fromFrame, uint64_t toFrame)
{
    while (fromFrame < toFrame) {
        const uint64_t to = std::min(toFrame, fromFrame + kStepFrames);
        // Asked again for each step, since an input may have filled up in the one before. With no
        // input running, the signal is not sampled.
        const bool listening = std::any_of(m_streams.begin(), m_streams.end(),
                                           [](auto* s) { return !s->IsOutput() && s->IsRunning(); });
        // The 32-bit sums let outputs mix beyond the 16-bit range; clipping waits until an input
        // stores the value.
        std::vector<int32_t> line;
        if (listening) {
            line.resize(to - fromFrame);
            for (uint64_t f = fromFrame; f < to; ++f)
                line[f - fromFrame] = SignalAt(f);
        }
        // Outputs first, so that a loopback input hears what plays in the same frames.
        for (SimulatedWaveStream* s : m_streams)
            if (s->IsOutput())
                s->Play(fromFrame, to, listening && m_bLoopback ? &line : nullptr);
        if (listening)
            for (SimulatedWaveStream* s : m_streams)
                if (!s->IsOutput())
                    s->Record(fromFrame, to, line);
        fromFrame = to;
    }
}

void SimulatedWaveDevices::DeliverPending()
{
    // A callback that advances the clock or resets a stream adds to the queue this loop drains.
    if (m_bDelivering)
        return;
    m_bDelivering = true;
    // Clears the flag on every way out, a throwing callback included; left set, it would make
    // later deliveries return at once.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_bDelivering};
    while (!m_pending.empty()) {
        SimulatedWaveStream* stream = m_pending.front();
        // Taken off before the call, because the callback may destroy the stream or queue more
        // entries.
        m_pending.pop_front();
        // A copy: the callback may destroy the stream, and its callback with it.
        WaveDoneCallback callback = stream->Callback();
        if (callback)
            callback();
    }
}

void SimulatedWaveDevices::SetInputSignal(std::vector<int16_t> samples)
{
    m_signal = std::move(samples);
    m_generator = nullptr;
    m_signalStart = Frames();
}

void SimulatedWaveDevices::SetInputGenerator(std::function<int16_t(uint64_t frame)> generator)
{
    m_generator = std::move(generator);
    m_signal.clear();
    m_signalStart = Frames();
}

int16_t SimulatedWaveDevices::SignalAt(uint64_t frame) const
{
    if (frame < m_signalStart)
        return 0;
    const uint64_t i = frame - m_signalStart;
    // The two setters each clear the other source, so an empty generator falls through to an empty
    // signal and gives silence.
    if (m_generator)
        return m_generator(i);
    return i < m_signal.size() ? m_signal[i] : int16_t{0};
}

} // namespace sorvel
