// SPDX-License-Identifier: GPL-3.0-or-later
#include "detect/StandardDetector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "detect/Decimator.h"
#include "detect/DigitTracker.h"
#include "detect/RecentSamples.h"
#include "detect/ToneBank.h"

namespace sorvel {
namespace {

constexpr double kHalfSeconds = 0.006375;            // half a block: 51 samples at 8000 Hz
// Samples checked, converted and reduced at a time: long runs let the filters take whole halves
// together, also after the rate is reduced.
constexpr std::size_t kFeedChunk = Decimator::kMaxBlock;
constexpr float kMaxMagnitude = 64.0f; // 36 dB over full scale: anything louder is a broken sample

// 16-bit samples on the scale of 1.0: each an integer times 2^-15, exact either way; eight at a
// time where the processor has AVX2.
void ScaleSamples(const int16_t* in, std::size_t n, float* out)
{
    for (std::size_t i = 0; i < n; ++i)
        out[i] = in[i] * (1.0f / 32768.0f);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void ScaleSamplesWide(const int16_t* in, std::size_t n, float* out)
{
    for (std::size_t i = 0; i < n; ++i)
        out[i] = in[i] * (1.0f / 32768.0f);
}

const auto kScale = __builtin_cpu_supports("avx2") ? ScaleSamplesWide : ScaleSamples;
#else
constexpr auto kScale = ScaleSamples;
#endif

uint32_t CheckedRate(uint32_t rate)
{
    if (rate < StandardDetector::kMinRate || rate > StandardDetector::kMaxRate)
        throw std::invalid_argument("sample rate " + std::to_string(rate) + " Hz is outside 8000-768000 Hz");
    return rate;
}

} // namespace

struct StandardDetector::State {
    State(uint32_t rate, DigitSink digitSink, double floorDb)
        : decimator(CheckedRate(rate)),
          bank(decimator.OutputRate(),
               static_cast<uint32_t>(std::lround(decimator.OutputRate() * kHalfSeconds))),
          recent(kFeedChunk / decimator.Factor() + 1 + DigitTracker::MaxLookBack(bank.HalfLength())),
          tracker(bank, recent, decimator.OutputRate(), floorDb, [this](const ToneFound& t) { Report(t); }),
          sink(std::move(digitSink))
    {
    }

    // Input sample that a position in the reduced rate stands for.
    double InputTime(double reduced) const
    {
        const double d = decimator.Factor();
        return reduced * d + (d - 1.0) - decimator.Delay();
    }

    uint64_t ToSample(double reduced) const
    {
        const double t = std::round(InputTime(reduced));
        return t <= 0.0 ? 0 : std::min<uint64_t>(static_cast<uint64_t>(t), position);
    }

    void Report(const ToneFound& t)
    {
        DigitEvent e;
        e.symbol = kKeypad[t.row][t.col];
        e.start = ToSample(t.start);
        e.end = std::max(e.start + 1, ToSample(t.end));
        e.lowLevel = t.lowDb;
        e.highLevel = t.highDb;
        if (sink)
            sink(e);
    }

    // count at most kFeedChunk.
    void Run(const float* samples, std::size_t count)
    {
        if (decimator.Factor() > 1) {
            count = decimator.Process(samples, count, reduced.data());
            samples = reduced.data();
        }
        recent.Append(samples, count);
        tracker.AddHalves(halves.data(), bank.Process(samples, count, halves.data()));
    }

    Decimator decimator;
    ToneBank bank;
    RecentSamples recent; // what the bank was given
    DigitTracker tracker;
    DigitSink sink;
    std::vector<float> reduced = std::vector<float>(kFeedChunk / decimator.Factor() + 1);
    std::vector<HalfSpectrum> halves = std::vector<HalfSpectrum>(kFeedChunk / bank.HalfLength() + 1);
    std::array<float, kFeedChunk> converted{};
    uint64_t position = 0;
    bool ended = false;
};

StandardDetector::StandardDetector(uint32_t sampleRate, DigitSink sink, StandardDetectorSettings settings)
    : m_state(std::make_unique<State>(sampleRate, std::move(sink), settings.floorDb))
{
}

StandardDetector::~StandardDetector() = default;

void StandardDetector::Feed(const int16_t* samples, std::size_t count)
{
    State& s = *m_state;
    if (s.ended)
        throw std::logic_error("samples fed after the end of the input");
    while (count > 0) {
        const std::size_t n = std::min(count, kFeedChunk);
        kScale(samples, n, s.converted.data());
        s.position += n;
        s.Run(s.converted.data(), n);
        samples += n;
        count -= n;
    }
}

void StandardDetector::Feed(const float* samples, std::size_t count)
{
    State& s = *m_state;
    if (s.ended)
        throw std::logic_error("samples fed after the end of the input");
    while (count > 0) {
        const std::size_t n = std::min(count, kFeedChunk);
        // A sample that is no number would stay in the filters' history: taken as silence.
        for (std::size_t i = 0; i < n; ++i) {
            const float v = samples[i];
            const float clamped =
                v < -kMaxMagnitude ? -kMaxMagnitude : (v > kMaxMagnitude ? kMaxMagnitude : v);
            s.converted[i] = v == v ? clamped : 0.0f;
        }
        s.position += n;
        s.Run(s.converted.data(), n);
        samples += n;
        count -= n;
    }
}

void StandardDetector::End()
{
    State& s = *m_state;
    if (s.ended)
        return;
    s.ended = true;
    // Silence after the input: the filter's history drains and a sounding tone ends where the
    // input did.
    const std::size_t pad = s.decimator.Taps() + s.decimator.Factor() * s.bank.HalfLength() * 10;
    s.converted.fill(0.0f);
    for (std::size_t left = pad; left > 0;) {
        const std::size_t n = std::min(left, kFeedChunk);
        s.Run(s.converted.data(), n);
        left -= n;
    }
    s.tracker.Flush();
}

uint64_t StandardDetector::Position() const
{
    return m_state->position;
}

uint64_t StandardDetector::SettledPosition() const
{
    const State& s = *m_state;
    if (s.ended)
        return s.position;
    return s.ToSample(static_cast<double>(s.tracker.SettledHalf()) * s.bank.HalfLength());
}

} // namespace sorvel
