// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated sound devices: the clock, playing, recording, loopback, the callback
// contract every device implementation keeps, and failure injection.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sound/Ramp.h"
#include "sound/SimulatedWaveDevices.h"

namespace sorvel {
namespace {

using test::Ramp;
using test::RampSamples;

// Exercises the simulated sound devices, whose clock runs at 11025 frames a second and moves only
// when a test advances it, so positions, samples and callbacks can be checked to the frame. A test
// opens streams, starts them on a buffer and advances the clock; the fixture's streams push their
// id into one shared list, which shows how often and in what order callbacks came. Finished, reset
// and failed buffers all come back through such callbacks, delivered by the clock or by
// DeliverPending and not inside the call that caused them. Later tests cover destroying and
// restarting streams from callbacks, and injected failures.
WaveFormat Pcm(uint32_t rate, uint16_t channels, uint16_t bits)
{
    WaveFormat f;
    f.wFormatTag = kFormatPcm;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.nBlockAlign = static_cast<uint16_t>(bits / 8 * channels);
    f.nAvgBytesPerSec = f.nBlockAlign * rate;
    return f;
}

const WaveFormat kMono16 = Pcm(11025, 1, 16);

// A 16-bit buffer as the devices see it.
struct Buffer16 {
    explicit Buffer16(uint32_t frames) : samples(frames) {}
    explicit Buffer16(std::vector<int16_t> s) : samples(std::move(s)) {}
    // A view of the vector's own memory, two bytes a sample. The stream reads or writes there
    // directly, so the buffer must stay alive and unresized while it runs.
    std::span<uint8_t> Span() { return {reinterpret_cast<uint8_t*>(samples.data()), samples.size() * 2}; }
    std::vector<int16_t> samples;
};

class SimulatedWaveDevicesTest : public ::testing::Test {
  protected:
    // A stream whose callback counts into calls[id].
    std::unique_ptr<WaveStream> Open(bool output, int id, const WaveFormat& format = kMono16)
    {
        // Captures the fixture by pointer and the id by value. That works because the streams are
        // locals of the test body and end before the fixture does.
        auto callback = [this, id] { order.push_back(id); };
        return output ? dev.OpenOutput(format, callback) : dev.OpenInput(format, callback);
    }

    int Calls(int id) const { return static_cast<int>(std::count(order.begin(), order.end(), id)); }

    // Declared in the fixture, so it outlives the streams that a test body opens from it.
    SimulatedWaveDevices dev;
    std::vector<int> order; // ids of the callbacks, as delivered
};

TEST_F(SimulatedWaveDevicesTest, AdvanceMsCarriesTheFractionOfAFrame)
{
    std::vector<uint64_t> steps;
    for (int i = 0; i < 4; ++i) {
        const uint64_t before = dev.Frames();
        dev.AdvanceMs(300);
        steps.push_back(dev.Frames() - before);
    }
    // 300 ms are 3307.5 frames. The half left over by one step completes a frame in the next,
    // giving 3307 and 3308 in turn.
    EXPECT_EQ(steps, (std::vector<uint64_t>{3307, 3308, 3307, 3308}));
    for (int i = 4; i < 1000; ++i)
        dev.AdvanceMs(300);
    // 1000 steps of 3307.5 frames, with no rounding error piled up.
    EXPECT_EQ(dev.Frames(), 3307500u);
    dev.AdvanceFrames(11025);
    dev.AdvanceMs(1);
    // The fraction stood at zero, so 1 ms, or 11.025 frames, adds 11 whole ones.
    EXPECT_EQ(dev.Frames(), 3307500u + 11025 + 11);
}

struct FormatCase {
    const char* name;
    WaveFormat format;
    bool opens;
};

// Works on a copy, so the shared kMono16 stays as it is.
WaveFormat WithTag(WaveFormat f, uint16_t tag)
{
    f.wFormatTag = tag;
    return f;
}

// Used to give mono 16-bit an alignment of 4 where channels and bits make 2, a contradiction the
// devices must refuse.
WaveFormat WithAlign(WaveFormat f, uint16_t align)
{
    f.nBlockAlign = align;
    return f;
}

class SimulatedFormatTest : public SimulatedWaveDevicesTest,
                            public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SimulatedFormatTest, OpensOnlyPlainPcm)
{
    const FormatCase& c = GetParam();
    // The returned stream is a temporary that closes at the end of the statement, so the two
    // directions are tried one after the other.
    EXPECT_EQ(Open(true, 0, c.format) != nullptr, c.opens);
    EXPECT_EQ(Open(false, 0, c.format) != nullptr, c.opens);
    // A refused format does not count as an opened device.
    EXPECT_EQ(dev.OutputsOpened(), c.opens ? 1 : 0);
    EXPECT_EQ(dev.OpenOutputs(), 0); // both already closed again
}

INSTANTIATE_TEST_SUITE_P(Formats, SimulatedFormatTest,
                         ::testing::Values(FormatCase{"Mono16", kMono16, true},
                                           FormatCase{"Mono8", Pcm(11025, 1, 8), true},
                                           FormatCase{"Stereo16At44100", Pcm(44100, 2, 16), true},
                                           FormatCase{"NotPcm", WithTag(kMono16, 3), false},
                                           FormatCase{"Bits24", Pcm(11025, 1, 24), false},
                                           FormatCase{"NoChannels", Pcm(11025, 0, 16), false},
                                           FormatCase{"RateZero", Pcm(0, 1, 16), false},
                                           FormatCase{"WrongAlignment", WithAlign(kMono16, 4), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimulatedWaveDevicesTest, AnIdleStreamStandsStill)
{
    auto out = Open(true, 1);
    auto in = Open(false, 2);
    dev.AdvanceFrames(5000);
    // Resetting a stream that was never started has no buffer to hand back, so no callback may be
    // queued.
    out->Reset();
    in->Reset();
    dev.DeliverPending();
    EXPECT_EQ(out->Position(), 0u);
    EXPECT_EQ(in->Position(), 0u);
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(dev.Played().empty());
}

TEST_F(SimulatedWaveDevicesTest, StartIsRefusedWhileRunningAndForLessThanAFrame)
{
    auto out = Open(true, 1);
    Buffer16 one(1);
    EXPECT_FALSE(out->Start(one.Span().first(1))); // half a frame
    EXPECT_FALSE(out->Start({}));
    ASSERT_TRUE(out->Start(one.Span()));
    EXPECT_FALSE(out->Start(one.Span()));
    dev.AdvanceFrames(1);
    EXPECT_EQ(Calls(1), 1);
    // Counts accepted starts only; the three refused ones leave no trace.
    EXPECT_EQ(dev.OutputStarts(), 1);
}

TEST_F(SimulatedWaveDevicesTest, PlayingMovesWithTheClockAndCompletesOnce)
{
    Buffer16 buf(RampSamples(1000));
    auto out = Open(true, 1);
    ASSERT_TRUE(out->Start(buf.Span()));
    EXPECT_EQ(out->Position(), 0u);
    dev.AdvanceFrames(1);
    EXPECT_EQ(out->Position(), 1u);
    // 1 + 998 stops one frame short of the end, to show that the callback waits for the last
    // frame.
    dev.AdvanceFrames(998);
    EXPECT_EQ(out->Position(), 999u);
    EXPECT_TRUE(order.empty());
    dev.AdvanceFrames(1);
    EXPECT_EQ(out->Position(), 1000u);
    EXPECT_EQ(order, (std::vector<int>{1}));
    dev.AdvanceFrames(10000);
    EXPECT_EQ(out->Position(), 1000u);
    EXPECT_EQ(Calls(1), 1);
    EXPECT_EQ(dev.Played(), buf.samples);

    // Started again, it plays again from the start.
    dev.ClearPlayed();
    // The capture was emptied first, so the comparison below sees the second pass alone.
    ASSERT_TRUE(out->Start(buf.Span()));
    EXPECT_EQ(out->Position(), 0u);
    dev.AdvanceFrames(1000);
    EXPECT_EQ(Calls(1), 2);
    EXPECT_EQ(dev.Played(), buf.samples);
}

TEST_F(SimulatedWaveDevicesTest, AStreamStartedBetweenFramesBeginsWithTheNextFrame)
{
    dev.AdvanceMs(1); // 11.025 frames
    Buffer16 buf(100);
    auto out = Open(true, 1);
    ASSERT_TRUE(out->Start(buf.Span()));
    dev.AdvanceFrames(1); // to 12.025: frame 12 has only begun
    EXPECT_EQ(out->Position(), 0u);
    // At 13.025 frame 12 is over and counts as the first one played.
    dev.AdvanceFrames(1);
    EXPECT_EQ(out->Position(), 1u);
}

// The expected position is clockFrames * rate / 11025, truncated, so 100 clock frames at 22050 Hz
// make 200.
struct RateCase {
    const char* name;
    uint32_t rate;
    uint64_t clockFrames;
    uint32_t position;
};

class SimulatedRateTest : public SimulatedWaveDevicesTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(SimulatedRateTest, PositionCountsFramesAtTheStreamsRate)
{
    const RateCase& c = GetParam();
    // Longer than the largest expected position, 44100, so neither stream reaches its end. Both
    // share it, since only positions are compared.
    Buffer16 buf(100000);
    auto out = Open(true, 1, Pcm(c.rate, 1, 16));
    auto in = Open(false, 2, Pcm(c.rate, 1, 16));
    ASSERT_TRUE(out->Start(buf.Span()));
    ASSERT_TRUE(in->Start(buf.Span()));
    dev.AdvanceFrames(c.clockFrames);
    EXPECT_EQ(out->Position(), c.position);
    EXPECT_EQ(in->Position(), c.position);
}

INSTANTIATE_TEST_SUITE_P(Rates, SimulatedRateTest,
                         ::testing::Values(RateCase{"ClockRate", 11025, 777, 777},
                                           RateCase{"Double", 22050, 100, 200},
                                           RateCase{"Lower", 8000, 100, 72}, // 72.56 truncated
                                           RateCase{"OneSecondAt44100", 44100, 11025, 44100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimulatedWaveDevicesTest, InputRecordsTheSignalThenSilence)
{
    dev.SetInputSignal(RampSamples(300));
    // The filler 1111 differs from the zeros of silence, so samples not yet written can be told
    // from recorded ones.
    Buffer16 buf(std::vector<int16_t>(500, 1111));
    auto in = Open(false, 1);
    ASSERT_TRUE(in->Start(buf.Span()));
    dev.AdvanceFrames(400);
    EXPECT_EQ(in->Position(), 400u);
    EXPECT_EQ(std::vector<int16_t>(buf.samples.begin(), buf.samples.begin() + 300), RampSamples(300));
    EXPECT_EQ(std::vector<int16_t>(buf.samples.begin() + 300, buf.samples.begin() + 400),
              std::vector<int16_t>(100, 0));
    EXPECT_EQ(buf.samples[400], 1111); // not yet recorded
    EXPECT_TRUE(order.empty());
    dev.AdvanceFrames(100);
    EXPECT_EQ(order, (std::vector<int>{1}));
}

TEST_F(SimulatedWaveDevicesTest, TheSignalRunsOnWhetherOrNotAnyoneRecords)
{
    dev.SetInputGenerator(Ramp);
    dev.AdvanceFrames(1000);
    Buffer16 buf(50);
    auto in = Open(false, 1);
    ASSERT_TRUE(in->Start(buf.Span()));
    dev.AdvanceFrames(50);
    // Recording began at clock frame 1000, so the buffer holds the signal from there and not from
    // its start.
    EXPECT_EQ(buf.samples, RampSamples(50, 1000));
}

TEST_F(SimulatedWaveDevicesTest, EightBitAndStereoInputsStoreEveryChannel)
{
    // These values show the conversion to unsigned 8 bits, which keeps the high byte and adds 128:
    // -256 becomes 127, while 0 and 255 both become 128.
    dev.SetInputSignal({-32768, -256, 0, 255, 32767});
    std::vector<uint8_t> mono8(5);
    // Five frames of two 16-bit channels, 4 bytes each.
    std::vector<uint8_t> stereo16(20);
    auto in8 = Open(false, 1, Pcm(11025, 1, 8));
    auto in16 = Open(false, 2, Pcm(11025, 2, 16));
    ASSERT_TRUE(in8->Start(mono8));
    ASSERT_TRUE(in16->Start(stereo16));
    dev.AdvanceFrames(5);
    EXPECT_EQ(mono8, (std::vector<uint8_t>{0, 127, 128, 128, 255}));
    const std::vector<uint8_t> frame3 = {0xFF, 0x00, 0xFF, 0x00}; // 255 in both channels
    // Frame 3 starts at byte 3 * 4 = 12; each channel holds 255 with its low byte first.
    EXPECT_EQ(std::vector<uint8_t>(stereo16.begin() + 12, stereo16.begin() + 16), frame3);
}

TEST_F(SimulatedWaveDevicesTest, EightBitOutputIsCapturedScaledTo16Bits)
{
    std::vector<uint8_t> buf = {0, 128, 255};
    auto out = Open(true, 1, Pcm(11025, 1, 8));
    ASSERT_TRUE(out->Start(buf));
    dev.AdvanceFrames(3);
    // Each byte becomes (b - 128) * 256, so 255 gives 127 * 256 = 32512 and the top of the 16-bit
    // range is not reached.
    EXPECT_EQ(dev.Played(), (std::vector<int16_t>{-32768, 0, 32512}));
}

TEST_F(SimulatedWaveDevicesTest, LoopbackHearsTheOutputAtTheSameMoment)
{
    dev.SetLoopback(true);
    Buffer16 rec(3000);
    auto in = Open(false, 1);
    ASSERT_TRUE(in->Start(rec.Span()));
    dev.AdvanceFrames(500);
    Buffer16 play(RampSamples(1000));
    auto out = Open(true, 2);
    ASSERT_TRUE(out->Start(play.Span()));
    dev.AdvanceFrames(2500);

    EXPECT_EQ(order, (std::vector<int>{2, 1})); // the output ended at 1500, the input at 3000
    EXPECT_EQ(std::vector<int16_t>(rec.samples.begin(), rec.samples.begin() + 500),
              std::vector<int16_t>(500, 0));
    // The output started at clock frame 500, and its first sample lands at index 500 of the
    // recording: the loop adds no delay.
    EXPECT_EQ(std::vector<int16_t>(rec.samples.begin() + 500, rec.samples.begin() + 1500), play.samples);
    EXPECT_EQ(std::vector<int16_t>(rec.samples.begin() + 1500, rec.samples.end()),
              std::vector<int16_t>(1500, 0));
}

TEST_F(SimulatedWaveDevicesTest, LoopbackAddsToTheSignalAndClips)
{
    dev.SetLoopback(true);
    dev.SetInputSignal({1000, 30000, -30000, 5});
    Buffer16 play(std::vector<int16_t>{2000, 10000, -10000});
    Buffer16 rec(4);
    auto out = Open(true, 1);
    auto in = Open(false, 2);
    ASSERT_TRUE(out->Start(play.Span()));
    ASSERT_TRUE(in->Start(rec.Span()));
    dev.AdvanceFrames(4);
    // 30000 + 10000 is clipped to 32767 and its negative to -32768 instead of wrapping. The output
    // has only three samples, so the fourth is the signal alone.
    EXPECT_EQ(rec.samples, (std::vector<int16_t>{3000, 32767, -32768, 5}));
}

TEST_F(SimulatedWaveDevicesTest, WithoutLoopbackTheInputHearsOnlyTheSignal)
{
    Buffer16 play(RampSamples(100));
    Buffer16 rec(100);
    auto out = Open(true, 1);
    auto in = Open(false, 2);
    ASSERT_TRUE(out->Start(play.Span()));
    ASSERT_TRUE(in->Start(rec.Span()));
    dev.AdvanceFrames(100);
    EXPECT_EQ(rec.samples, std::vector<int16_t>(100, 0));
    EXPECT_EQ(dev.Played(), play.samples);
}

// Whatever the chunks, the streams end up where one big step takes them: the same samples
// recorded, the same completions in the same order.
TEST_F(SimulatedWaveDevicesTest, ChunkedAdvancingIsExact)
{
    struct Run {
        std::vector<int16_t> recorded;
        std::vector<int> order;
        uint32_t outPosition;
    };
    // Each run gets devices of its own. The streams are declared last and so are destroyed before
    // the buffers, the list and the devices they use.
    auto run = [](const std::vector<uint64_t>& chunks) {
        SimulatedWaveDevices d;
        d.SetLoopback(true);
        // At most 999, and the ramp stays within 30000 either way, so the sums fit 16 bits without
        // clipping and the spot check can simply add.
        d.SetInputGenerator([](uint64_t i) { return static_cast<int16_t>(i % 1000); });
        std::vector<int> order;
        Buffer16 play(RampSamples(150001));
        Buffer16 rec(200003);
        auto out = d.OpenOutput(kMono16, [&] { order.push_back(1); });
        auto in = d.OpenInput(kMono16, [&] { order.push_back(2); });
        EXPECT_TRUE(in->Start(rec.Span()));
        // Starts the output 17 frames after the input, so the two ends of the loop use different
        // indexes.
        d.AdvanceFrames(17);
        EXPECT_TRUE(out->Start(play.Span()));
        for (uint64_t c : chunks)
            d.AdvanceFrames(c);
        return Run{rec.samples, order, out->Position()};
    };
    std::vector<uint64_t> chunks;
    // The fixed seed repeats the same chunks on each run, so a failure can be reproduced.
    std::mt19937 rng(20240601);
    // Zero is in the range, so steps that do not move the clock may be among the chunks.
    std::uniform_int_distribution<uint64_t> size(0, 9000);
    uint64_t total = 0;
    // At least 210000 frames pass, enough for the 200003 of the recording, the longer of the two.
    while (total < 210000) {
        chunks.push_back(size(rng));
        total += chunks.back();
    }
    const Run chunked = run(chunks);
    const Run whole = run({total});
    // The output ends at 17 + 150001 = 150018, before the input at 200003.
    EXPECT_EQ(chunked.order, (std::vector<int>{1, 2}));
    EXPECT_EQ(chunked.order, whole.order);
    EXPECT_EQ(chunked.outPosition, 150001u);
    EXPECT_EQ(chunked.recorded, whole.recorded);
    // Spot check: the loop carries signal + output from frame 17 on.
    EXPECT_EQ(whole.recorded[17 + 1234], static_cast<int16_t>((17 + 1234) % 1000 + Ramp(1234)));
}

TEST_F(SimulatedWaveDevicesTest, ResetFreezesThePositionAndTheCallbackComesLater)
{
    Buffer16 buf(1000);
    auto out = Open(true, 1);
    ASSERT_TRUE(out->Start(buf.Span()));
    dev.AdvanceFrames(321);
    // The reset only queues the callback; the checks that follow see one pending and none
    // delivered.
    out->Reset();
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(dev.PendingCallbacks(), 1u);
    out->Reset(); // not running any more
    EXPECT_EQ(dev.PendingCallbacks(), 1u);
    dev.DeliverPending();
    EXPECT_EQ(order, (std::vector<int>{1}));
    dev.AdvanceFrames(2000);
    // The clock has moved on by 2000 frames, but position and capture stay where the reset left
    // them.
    EXPECT_EQ(out->Position(), 321u);
    EXPECT_EQ(dev.Played().size(), 321u);
    EXPECT_EQ(Calls(1), 1);
}

TEST_F(SimulatedWaveDevicesTest, CallbacksArriveInTheOrderTheyWereCaused)
{
    Buffer16 a(10), b(10), c(20);
    auto s1 = Open(true, 1);
    auto s2 = Open(false, 2);
    auto s3 = Open(true, 3);
    ASSERT_TRUE(s1->Start(a.Span()));
    ASSERT_TRUE(s2->Start(b.Span()));
    ASSERT_TRUE(s3->Start(c.Span()));
    // Resets in an order unlike that of opening and starting, so the result can only come from the
    // order of the causes.
    s3->Reset();
    s1->Reset();
    dev.AdvanceFrames(30); // s2 completes in this step
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2}));
}

TEST_F(SimulatedWaveDevicesTest, ADestroyedStreamsCallbackIsDropped)
{
    Buffer16 a(10), b(10);
    auto s1 = Open(true, 1);
    auto s2 = Open(true, 2);
    ASSERT_TRUE(s1->Start(a.Span()));
    ASSERT_TRUE(s2->Start(b.Span()));
    s1->Reset();
    s2->Reset();
    // Both callbacks are queued by now; destroying the stream has to take its own out of the queue
    // and leave the other.
    s1.reset();
    EXPECT_EQ(dev.PendingCallbacks(), 1u);
    dev.DeliverPending();
    EXPECT_EQ(order, (std::vector<int>{2}));
    EXPECT_EQ(dev.OpenOutputs(), 1);
    // Counts all opens so far, while OpenOutputs counts only the streams still alive.
    EXPECT_EQ(dev.OutputsOpened(), 2);
}

TEST_F(SimulatedWaveDevicesTest, ACallbackMayDestroyItsOwnStreamAndOthers)
{
    Buffer16 a(10), b(10), c(10);
    std::unique_ptr<WaveStream> s1, s2, s3;
    std::vector<int> seen;
    // The callback goes on using its captures after destroying its own stream, so the devices must
    // keep the callable alive until it returns.
    s1 = dev.OpenOutput(kMono16, [&] {
        seen.push_back(1);
        s1.reset(); // itself
        s2.reset(); // another whose callback is already queued
    });
    s2 = dev.OpenOutput(kMono16, [&] { seen.push_back(2); });
    s3 = dev.OpenInput(kMono16, [&] { seen.push_back(3); });
    ASSERT_TRUE(s1->Start(a.Span()));
    ASSERT_TRUE(s2->Start(b.Span()));
    ASSERT_TRUE(s3->Start(c.Span()));
    dev.AdvanceFrames(10);
    // All three buffers end in the same step. The first callback removes the second stream, whose
    // callback is dropped, and the third still arrives.
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));
    EXPECT_EQ(dev.OpenOutputs(), 0);
    EXPECT_EQ(dev.OpenInputs(), 1);
}

TEST_F(SimulatedWaveDevicesTest, ACallbackMayStartTheStreamAgain)
{
    Buffer16 buf(100);
    std::unique_ptr<WaveStream> in;
    int calls = 0;
    in = dev.OpenInput(kMono16, [&] {
        // Starts again on the first two calls only, so the third pass is the last and the test
        // ends.
        if (++calls < 3) {
            EXPECT_TRUE(in->Start(buf.Span()));
        }
    });
    ASSERT_TRUE(in->Start(buf.Span()));
    dev.AdvanceFrames(100);
    EXPECT_EQ(calls, 1);
    // The buffer restarted inside the callback waits at 0; none of the finished step's frames
    // count towards it.
    EXPECT_EQ(in->Position(), 0u);
    dev.AdvanceFrames(100);
    dev.AdvanceFrames(100);
    EXPECT_EQ(calls, 3);
    dev.AdvanceFrames(100);
    EXPECT_EQ(calls, 3);
    // One start by the test and two by the callback.
    EXPECT_EQ(dev.InputStarts(), 3);
}

TEST_F(SimulatedWaveDevicesTest, ARunningStreamMadeToFailComesBackFailedWhereItGot)
{
    Buffer16 a(1000), b(1000), c(10);
    auto out = Open(true, 1);
    auto in = Open(false, 2);
    // Opened but not started, to show that only running streams are made to fail.
    auto idle = Open(true, 3);
    ASSERT_TRUE(out->Start(a.Span()));
    ASSERT_TRUE(in->Start(b.Span()));
    dev.AdvanceFrames(300);
    dev.FailRunningStreams();
    EXPECT_TRUE(order.empty()); // delivered by the clock, never inside the call
    dev.AdvanceFrames(300);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(out->Failed());
    EXPECT_TRUE(in->Failed());
    EXPECT_FALSE(idle->Failed());
    // Both stay at the frame where they failed, although the clock has gone on to 600.
    EXPECT_EQ(out->Position(), 300u);
    EXPECT_EQ(in->Position(), 300u);
    EXPECT_EQ(dev.Played().size(), 300u);

    // The next buffer plays through, no longer failed.
    ASSERT_TRUE(out->Start(c.Span()));
    EXPECT_FALSE(out->Failed());
    dev.AdvanceFrames(10);
    EXPECT_EQ(Calls(1), 2);
    EXPECT_FALSE(out->Failed());
}

// The output flag picks the direction that fails; the test expects the opposite direction to go on
// working.
struct InjectionCase {
    const char* name;
    bool output;
    bool failOpen;
    bool failStart;
};

class SimulatedInjectionTest : public SimulatedWaveDevicesTest,
                               public ::testing::WithParamInterface<InjectionCase> {};

TEST_P(SimulatedInjectionTest, FailsExactlyWhatItIsToldTo)
{
    const InjectionCase& c = GetParam();
    // At most one of the four switches ends up on, so an effect on the other direction would show
    // as a leak between them.
    dev.FailOpenOutput(c.output && c.failOpen);
    dev.FailOpenInput(!c.output && c.failOpen);
    dev.FailStartOutput(c.output && c.failStart);
    dev.FailStartInput(!c.output && c.failStart);
    Buffer16 buf(10);
    auto failing = Open(c.output, 1);
    auto other = Open(!c.output, 2);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->Start(buf.Span()));
    EXPECT_EQ(failing == nullptr, c.failOpen);
    if (failing) {
        EXPECT_EQ(failing->Start(buf.Span()), !c.failStart);
    }
    dev.AdvanceFrames(10);
    // A refused start took no buffer, so no callback may come for it.
    EXPECT_EQ(Calls(1), c.failOpen || c.failStart ? 0 : 1);

    // Cleared, it works again.
    dev.FailOpenOutput(false);
    dev.FailOpenInput(false);
    dev.FailStartOutput(false);
    dev.FailStartInput(false);
    // Opened as a new stream, since after a failed open there is no old one to reuse.
    auto again = Open(c.output, 3);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->Start(buf.Span()));
}

INSTANTIATE_TEST_SUITE_P(Paths, SimulatedInjectionTest,
                         ::testing::Values(InjectionCase{"OutputOpen", true, true, false},
                                           InjectionCase{"OutputStart", true, false, true},
                                           InjectionCase{"InputOpen", false, true, false},
                                           InjectionCase{"InputStart", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimulatedWaveDevicesTest, StreamsOutlivingTheirDevicesAreInert)
{
    Buffer16 buf(10);
    auto devices = std::make_unique<SimulatedWaveDevices>();
    int calls = 0;
    auto out = devices->OpenOutput(kMono16, [&] { ++calls; });
    ASSERT_TRUE(out->Start(buf.Span()));
    // Queues a callback just before the devices go away; the final count of 0 shows it was dropped
    // with them.
    out->Reset();
    devices.reset();
    // The stream now outlives its devices: Reset, Start and its destruction must all do without
    // them, and Start reports failure.
    out->Reset();
    EXPECT_FALSE(out->Start(buf.Span()));
    out.reset();
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace sorvel
