// SPDX-License-Identifier: GPL-3.0-or-later
// The wave buffer on the simulated devices: buffers, start codes, positions, notifications.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sound/CWaveIO.h"
#include "sound/Ramp.h"
#include "sound/SimulatedWaveDevices.h"
#include "sound/WaveNotifyLog.h"

namespace sorvel {
namespace {

using test::Ramp;
using test::RampSamples;
using test::WaveNotifyLog;

// Drives CWaveIO through allocation, appending, playing and recording against simulated devices,
// whose clock moves only when a test advances it. The fixture installs those devices globally, and
// Fill gives an object a format, memory and a ramp of samples, in that order, since memory cannot
// be sized without a format. Play and Record hand the buffer to a device, and its return comes as
// an event in the shared log while the clock advances or pending callbacks are delivered. A stop
// freezes the position and a close drops it, so the order of stop, read and close matters
// throughout.
std::vector<int16_t> SamplesOf(const CWaveIO& w, uint32_t from, uint32_t n)
{
    const int16_t* s = w.Samples16();
    return std::vector<int16_t>(s + from, s + from + n);
}

class CWaveIOTest : public ::testing::Test {
  protected:
    void SetUp() override { SetWaveDevices(&m_dev); }
    // The device pointer is global and m_dev dies with the fixture, so it has to be cleared here.
    // Objects local to a test body are gone by then and have closed their streams.
    void TearDown() override { SetWaveDevices(nullptr); }

    // 11025 Hz mono 16-bit with the ramp in it, notifying the log.
    void Fill(CWaveIO& w, uint32_t frames, WaveNotify* window)
    {
        // The format has to come first, because Allocate fails without one.
        w.SetFormat(11025, 1, 16, window);
        ASSERT_TRUE(w.Allocate(frames));
        const std::vector<int16_t> ramp = RampSamples(frames);
        // Mono 16-bit makes ByteLength frames * 2, exactly the bytes held by the ramp vector.
        std::memcpy(w.Lock(), ramp.data(), w.ByteLength());
    }

    SimulatedWaveDevices m_dev;
    // Besides logging events, it runs an optional action inside the notification, which lets a
    // test act as the owner would.
    WaveNotifyLog m_log;
};

TEST_F(CWaveIOTest, SetFormatDerivesAlignmentAndRate)
{
    CWaveIO w;
    // Two channels of 16 bits make 2 * 2 = 4 bytes a frame, and 4 * 11025 = 44100 bytes a second.
    w.SetFormat(11025, 2, 16, &m_log);
    EXPECT_EQ(w.Format().wFormatTag, kFormatPcm);
    EXPECT_EQ(w.Format().nChannels, 2);
    EXPECT_EQ(w.Format().nSamplesPerSec, 11025u);
    EXPECT_EQ(w.Format().nBlockAlign, 4);
    EXPECT_EQ(w.Format().nAvgBytesPerSec, 44100u);
    EXPECT_EQ(w.Format().wBitsPerSample, 16);
    EXPECT_EQ(w.NotifyWindow(), &m_log);
}

TEST_F(CWaveIOTest, AllocateWithoutFormatAllocatesNothing)
{
    CWaveIO w;
    // With no format there is no frame size to multiply by, so the call must fail and leave
    // lengths at zero and the pointer null.
    EXPECT_FALSE(w.Allocate(1000));
    EXPECT_FALSE(w.HasSamples());
    EXPECT_EQ(w.ByteLength(), 0u);
    EXPECT_EQ(w.FrameCount(), 0u);
    EXPECT_EQ(w.Lock(), nullptr);
}

// The expected bytes are frames * channels * bits / 8, for example 1000 * 2 * 2 = 4000 for
// Stereo16.
struct AllocateCase {
    const char* name;
    uint16_t channels;
    uint16_t bits;
    uint32_t frames;
    uint32_t bytes;
};

class CWaveIOAllocateTest : public CWaveIOTest, public ::testing::WithParamInterface<AllocateCase> {};

TEST_P(CWaveIOAllocateTest, BytesAreFramesTimesAlignment)
{
    const AllocateCase& c = GetParam();
    CWaveIO w;
    w.SetFormat(11025, c.channels, c.bits, nullptr);
    ASSERT_TRUE(w.Allocate(c.frames));
    EXPECT_EQ(w.ByteLength(), c.bytes);
    EXPECT_EQ(w.FrameCount(), c.frames);
    // This holds for the Empty case too: a block of zero frames still has an address, which sets
    // it apart from an object without memory.
    EXPECT_NE(w.Lock(), nullptr);
    // A second Allocate replaces the first block.
    ASSERT_TRUE(w.Allocate(c.frames / 2));
    EXPECT_EQ(w.FrameCount(), c.frames / 2);
}

INSTANTIATE_TEST_SUITE_P(Formats, CWaveIOAllocateTest,
                         ::testing::Values(AllocateCase{"Mono16", 1, 16, 1000, 2000},
                                           AllocateCase{"Mono8", 1, 8, 1000, 1000},
                                           AllocateCase{"Stereo16", 2, 16, 1000, 4000},
                                           AllocateCase{"Empty", 1, 16, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The expected copiedBytes is the smaller of frames times the destination's frame size and the
// 12000 bytes of the source, with 0 frames asking for all of it. So 7000 frames want 14000 bytes
// and get 12000.
struct AppendCase {
    const char* name;
    uint16_t bits;        // of the object appended to
    uint32_t frames;      // asked for
    uint32_t copiedBytes; // from the 6000-frame 16-bit source
};

class CWaveIOAppendTest : public CWaveIOTest, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(CWaveIOAppendTest, CopiesTheStartOfTheSource)
{
    const AppendCase& c = GetParam();
    CWaveIO source;
    Fill(source, 6000, nullptr);
    CWaveIO w;
    w.SetFormat(11025, 1, c.bits, nullptr);
    ASSERT_TRUE(w.Allocate(1000));
    const uint32_t before = w.ByteLength();
    // Fills the old block with a marker, so that its last byte shows whether the earlier content
    // survived the growth.
    std::memset(w.Lock(), 0x5A, before);

    ASSERT_TRUE(w.Append(source, c.frames));
    EXPECT_EQ(w.ByteLength(), before + c.copiedBytes);
    EXPECT_EQ(w.FrameCount(), 1000u); // Append leaves the frame count alone
    // The pointer is fetched after Append, because enlarging the block may move it.
    const uint8_t* b = w.Bytes();
    EXPECT_EQ(b[before - 1], 0x5A);
    EXPECT_EQ(std::memcmp(b + before, source.Bytes(), c.copiedBytes), 0);
}

INSTANTIATE_TEST_SUITE_P(Lengths, CWaveIOAppendTest,
                         ::testing::Values(AppendCase{"ZeroMeansAll", 16, 0, 12000},
                                           AppendCase{"Frames551", 16, 551, 1102},
                                           AppendCase{"Exactly6000", 16, 6000, 12000},
                                           AppendCase{"Frames7000CappedBySource", 16, 7000, 12000},
                                           // Frames count in the destination's alignment.
                                           AppendCase{"Frames551Into8Bit", 8, 551, 551}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CWaveIOTest, AppendToAnEmptyObjectCreatesItsMemory)
{
    CWaveIO source;
    Fill(source, 6000, nullptr);
    CWaveIO w;
    w.SetFormat(11025, 1, 16, nullptr);
    // The format is set but no Allocate was made, so Append itself has to create the block: 551
    // frames of 2 bytes are 1102 bytes.
    ASSERT_TRUE(w.Append(source, 551));
    EXPECT_TRUE(w.HasSamples());
    EXPECT_EQ(w.ByteLength(), 1102u);
    EXPECT_EQ(SamplesOf(w, 0, 551), RampSamples(551));
}

TEST_F(CWaveIOTest, AppendWithoutFormatFails)
{
    CWaveIO source;
    Fill(source, 100, nullptr);
    CWaveIO w;
    // The source's format is not taken over; the destination needs its own to count frames.
    EXPECT_FALSE(w.Append(source, 0));
    EXPECT_FALSE(w.HasSamples());
}

TEST_F(CWaveIOTest, AppendIsRefusedWhileTheDeviceUsesTheBuffer)
{
    CWaveIO source;
    Fill(source, 100, nullptr);
    CWaveIO w;
    Fill(w, 1000, &m_log);
    // From here the device reads straight from the buffer, so growing or moving it would pull the
    // memory away under the playback.
    ASSERT_EQ(w.Play(), kStartOk);
    const uint8_t* before = w.Bytes();
    EXPECT_FALSE(w.Append(source, 0));
    EXPECT_EQ(w.ByteLength(), 2000u);
    EXPECT_EQ(w.Bytes(), before);
    m_dev.AdvanceFrames(1000);
    // All 1000 frames arrive unchanged, so the refused call did not disturb the running playback.
    EXPECT_EQ(m_dev.Played(), RampSamples(1000));
}

TEST_F(CWaveIOTest, PlayAndRecordWithoutMemoryOpenNothing)
{
    CWaveIO w;
    w.SetFormat(11025, 1, 16, &m_log);
    // Missing memory is reported before a device is touched, which the two open counters below
    // confirm.
    EXPECT_EQ(w.Play(), kStartNoMemory);
    EXPECT_EQ(w.Record(), kStartNoMemory);
    EXPECT_EQ(m_dev.OutputsOpened(), 0);
    EXPECT_EQ(m_dev.InputsOpened(), 0);
}

TEST_F(CWaveIOTest, AnEmptyBufferCannotBeOpened)
{
    CWaveIO w;
    w.SetFormat(11025, 1, 16, &m_log);
    ASSERT_TRUE(w.Allocate(0));
    // Allocate(0) did give the object memory, so the code is kStartCannotOpen and not
    // kStartNoMemory, and still no device is opened.
    EXPECT_EQ(w.Play(), kStartCannotOpen);
    EXPECT_EQ(w.Record(), kStartCannotOpen);
    EXPECT_EQ(m_dev.OutputsOpened() + m_dev.InputsOpened(), 0);
}

TEST_F(CWaveIOTest, OneDevicePerObject)
{
    CWaveIO w;
    Fill(w, 1000, &m_log);
    ASSERT_EQ(w.Play(), kStartOk);
    // An open output blocks a second Play and also a Record on the same object. The counters show
    // that neither attempt reached the devices, and the first playback goes on.
    EXPECT_EQ(w.Play(), kStartCannotOpen);
    EXPECT_EQ(w.Record(), kStartCannotOpen);
    EXPECT_EQ(m_dev.OutputsOpened(), 1);
    EXPECT_EQ(m_dev.InputsOpened(), 0);
    EXPECT_TRUE(w.IsPlaying());
}

TEST_F(CWaveIOTest, NoDevicesMeansTheOpenFails)
{
    // Takes back what SetUp installed, leaving the object with no devices to ask.
    SetWaveDevices(nullptr);
    CWaveIO w;
    Fill(w, 1000, &m_log);
    EXPECT_EQ(w.Play(), kStartCannotOpen);
    EXPECT_EQ(w.Record(), kStartCannotOpen);
    EXPECT_FALSE(w.IsOutputOpen());
    EXPECT_FALSE(w.IsInputOpen());
}

// A case fails either the open or the start of one direction. A failed open leaves no device
// behind, while a failed start leaves it open, which staysOpen records.
struct FailureCase {
    const char* name;
    bool record;
    bool failOpen;
    bool failStart;
    int code;
    bool staysOpen;
};

class CWaveIOFailureTest : public CWaveIOTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CWaveIOFailureTest, StartCodeAndDeviceLeftBehind)
{
    const FailureCase& c = GetParam();
    m_dev.FailOpenOutput(c.failOpen);
    m_dev.FailOpenInput(c.failOpen);
    m_dev.FailStartOutput(c.failStart);
    m_dev.FailStartInput(c.failStart);
    // Held by pointer so that the object can be destroyed in the middle of the test.
    auto w = std::make_unique<CWaveIO>();
    Fill(*w, 1000, &m_log);

    EXPECT_EQ(c.record ? w->Record() : w->Play(), c.code);
    EXPECT_EQ(c.record ? w->IsInputOpen() : w->IsOutputOpen(), c.staysOpen);
    EXPECT_FALSE(w->IsRecording());
    EXPECT_FALSE(w->IsPlaying());
    EXPECT_EQ(m_dev.OpenOutputs() + m_dev.OpenInputs(), c.staysOpen ? 1 : 0);

    // A failed start leaves the device open until the owner closes or destroys the object.
    w.reset();
    // Runs the clock past the 1000 frames, so a stream left behind would have had time to notify
    // the log.
    m_dev.AdvanceFrames(2000);
    EXPECT_EQ(m_dev.OpenOutputs() + m_dev.OpenInputs(), 0);
    EXPECT_TRUE(m_log.events.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CWaveIOFailureTest,
    ::testing::Values(FailureCase{"PlayOpenFails", false, true, false, kStartCannotOpen, false},
                      FailureCase{"PlayStartFails", false, false, true, kStartCannotStart, true},
                      FailureCase{"RecordOpenFails", true, true, false, kStartCannotOpen, false},
                      FailureCase{"RecordStartFails", true, false, true, kStartCannotStart, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CWaveIOTest, PlaybackRunsThroughAndNotifiesOnce)
{
    CWaveIO w;
    Fill(w, 1000, &m_log);
    ASSERT_EQ(w.Play(), kStartOk);
    EXPECT_EQ(w.PlayPosition(), 0u);
    m_dev.AdvanceFrames(400);
    EXPECT_EQ(w.PlayPosition(), 400u);
    EXPECT_TRUE(m_log.events.empty());
    // 400 + 600 reaches the last frame, and the notification is delivered within this same step.
    m_dev.AdvanceFrames(600);
    ASSERT_EQ(m_log.events.size(), 1u);
    EXPECT_EQ(m_log.events[0].kind, WaveNotifyLog::kOutDone);
    EXPECT_EQ(m_log.events[0].wave, &w);
    // Still "playing" for the object until its owner stops or closes it.
    EXPECT_TRUE(w.IsPlaying());
    EXPECT_EQ(w.PlayPosition(), 1000u);
    EXPECT_EQ(m_dev.Played(), RampSamples(1000));
    // More clock time must not hand the same buffer back again.
    m_dev.AdvanceFrames(5000);
    EXPECT_EQ(m_log.events.size(), 1u);
}

TEST_F(CWaveIOTest, PlayPositionIsKeptAfterStopPlay)
{
    CWaveIO w;
    Fill(w, 1000, &m_log);
    ASSERT_EQ(w.Play(), kStartOk);
    m_dev.AdvanceFrames(300);
    w.StopPlay();
    EXPECT_FALSE(w.IsPlaying());
    EXPECT_TRUE(w.IsOutputOpen());
    // The device is still open but stopped, so the object keeps answering with the frame at which
    // it stopped.
    EXPECT_EQ(w.PlayPosition(), 300u);
    // Delivers the callback queued by the stop; the clock passes 5000 frames, yet neither position
    // nor captured output grows.
    m_dev.AdvanceFrames(5000);
    EXPECT_EQ(w.PlayPosition(), 300u);
    EXPECT_EQ(m_dev.Played().size(), 300u);
    // The stopped buffer was handed back: one notification, later.
    EXPECT_EQ(m_log.Count(WaveNotifyLog::kOutDone), 1);
    w.ClosePlay();
    EXPECT_EQ(w.PlayPosition(), 0u);
    EXPECT_FALSE(w.IsOutputOpen());
}

TEST_F(CWaveIOTest, RecordPositionIdleRecordingAndStopped)
{
    // The input gives Ramp(i) at clock frame i, and recording starts at frame 0, so buffer and
    // ramp line up index by index.
    m_dev.SetInputGenerator(Ramp);
    CWaveIO w;
    w.SetFormat(11025, 1, 16, &m_log);
    ASSERT_TRUE(w.Allocate(5000));
    EXPECT_EQ(w.RecordPosition(), 0u);
    ASSERT_EQ(w.Record(), kStartOk);
    m_dev.AdvanceFrames(1234);
    EXPECT_EQ(w.RecordPosition(), 1234u);
    EXPECT_EQ(SamplesOf(w, 0, 1234), RampSamples(1234));

    // Stopping cuts the frame count from the 5000 allocated to the 1234 recorded.
    w.StopRecord();
    EXPECT_FALSE(w.IsRecording());
    EXPECT_EQ(w.FrameCount(), 1234u);
    m_dev.AdvanceFrames(1000);
    EXPECT_EQ(w.RecordPosition(), 1234u);
    EXPECT_EQ(m_log.Count(WaveNotifyLog::kInData), 1);
    w.CloseRecord();
    EXPECT_EQ(w.RecordPosition(), 0u);
    // Closing resets the position but not the frame count, so the length of the recording outlives
    // the device.
    EXPECT_EQ(w.FrameCount(), 1234u);
}

TEST_F(CWaveIOTest, AFullBufferNotifiesAndStaysRecordingUntilStopped)
{
    CWaveIO w;
    w.SetFormat(11025, 1, 16, &m_log);
    ASSERT_TRUE(w.Allocate(1000));
    ASSERT_EQ(w.Record(), kStartOk);
    // The clock runs 500 frames past the buffer's end; the position stops at 1000, the buffer's
    // length.
    m_dev.AdvanceFrames(1500);
    ASSERT_EQ(m_log.Count(WaveNotifyLog::kInData), 1);
    // The device has finished, but the object's flag changes only when its owner stops it.
    EXPECT_TRUE(w.IsRecording());
    EXPECT_EQ(w.RecordPosition(), 1000u);
    w.StopRecord();
    EXPECT_EQ(w.FrameCount(), 1000u);
    m_dev.AdvanceFrames(10);
    EXPECT_EQ(m_log.events.size(), 1u); // stopping a finished buffer hands nothing back
}

TEST_F(CWaveIOTest, CloseWithNothingOpenOnlyClearsTheStoppedFlags)
{
    CWaveIO w;
    Fill(w, 1000, &m_log);
    // No recording was stopped here, so the close must not shorten the frame count to the record
    // position, which is 0.
    w.CloseRecord();
    w.ClosePlay();
    EXPECT_EQ(w.ByteLength(), 2000u);
    EXPECT_EQ(w.FrameCount(), 1000u);
    EXPECT_EQ(SamplesOf(w, 0, 1000), RampSamples(1000));
    EXPECT_EQ(m_dev.OutputsOpened() + m_dev.InputsOpened(), 0);

    // The stopped flag is what keeps a position after the stop; closing drops it.
    ASSERT_EQ(w.Play(), kStartOk);
    m_dev.AdvanceFrames(10);
    w.StopPlay();
    ASSERT_EQ(w.PlayPosition(), 10u);
    w.ClosePlay();
    // A second close finds nothing open and must do no harm.
    w.ClosePlay();
    EXPECT_EQ(w.PlayPosition(), 0u);
}

// The receive ring's pattern: reset the recorder at a pass end, then re-arm it from the
// notification, so recording goes on from the start of the same buffer.
TEST_F(CWaveIOTest, ResetRecordThenReArmFromTheNotification)
{
    m_dev.SetInputGenerator(Ramp);
    CWaveIO w;
    w.SetFormat(11025, 1, 16, &m_log);
    ASSERT_TRUE(w.Allocate(4000));
    ASSERT_EQ(w.Record(), kStartOk);
    uint32_t passLength = 0;
    bool rearmed = false;
    m_log.action = [&](WaveNotifyLog::Kind kind, CWaveIO& wave) {
        ASSERT_EQ(kind, WaveNotifyLog::kInData);
        // The order matters: StopRecord clears the recording state, the position has to be read
        // before the new pass sets it to 0, and only then is the buffer armed again.
        wave.StopRecord();
        passLength = wave.RecordPosition();
        rearmed = wave.StartRecord();
    };

    m_dev.AdvanceFrames(2500);
    EXPECT_EQ(w.ResetRecord(), 2500u);
    // Flags are left alone, and the notification only comes with the next message.
    EXPECT_TRUE(w.IsRecording());
    EXPECT_EQ(w.RecordPosition(), 2500u);
    EXPECT_TRUE(m_log.events.empty());
    // Delivers the callback without moving the clock, so the new pass begins exactly at clock
    // frame 2500.
    m_dev.DeliverPending();
    ASSERT_EQ(m_log.events.size(), 1u);
    EXPECT_EQ(passLength, 2500u);
    EXPECT_TRUE(rearmed);
    EXPECT_TRUE(w.IsRecording());
    EXPECT_EQ(w.RecordPosition(), 0u);
    EXPECT_EQ(m_dev.InputsOpened(), 1);
    // Two starts on one opened device show that the re-arm reuses the stream.
    EXPECT_EQ(m_dev.InputStarts(), 2);

    m_dev.AdvanceFrames(700);
    EXPECT_EQ(w.RecordPosition(), 700u);
    // The new pass overwrites the first 700 samples with the signal from frame 2500 on. Samples
    // 700 to 2499 still hold the first pass, hence the 1800 compared below.
    EXPECT_EQ(SamplesOf(w, 0, 700), RampSamples(700, 2500));
    EXPECT_EQ(SamplesOf(w, 700, 1800), RampSamples(1800, 700)); // rest of the old pass
}

TEST_F(CWaveIOTest, ReArmAfterAHaltStartsANewPass)
{
    CWaveIO w;
    w.SetFormat(11025, 1, 16, &m_log);
    ASSERT_TRUE(w.Allocate(4000));
    ASSERT_EQ(w.Record(), kStartOk);
    m_dev.AdvanceFrames(1000);
    w.StopRecord();
    // Nothing is recorded during these 3000 frames; they only deliver the callback of the stop.
    m_dev.AdvanceFrames(3000);
    ASSERT_EQ(m_log.Count(WaveNotifyLog::kInData), 1);
    ASSERT_TRUE(w.StartRecord());
    EXPECT_EQ(w.RecordPosition(), 0u);
    // Exactly the allocated 4000 frames, so the pass starts over with the whole buffer although
    // the stop had cut the frame count to 1000.
    m_dev.AdvanceFrames(4000);
    EXPECT_EQ(m_log.Count(WaveNotifyLog::kInData), 2);
    EXPECT_EQ(w.RecordPosition(), 4000u);

    // The re-arm fails when the device refuses the buffer; the device stays open.
    w.StopRecord();
    m_dev.FailStartInput(true);
    EXPECT_FALSE(w.StartRecord());
    EXPECT_FALSE(w.IsRecording());
    EXPECT_TRUE(w.IsInputOpen());
}

TEST_F(CWaveIOTest, DestroyingAPlayingOrRecordingObjectClosesItsDevice)
{
    auto player = std::make_unique<CWaveIO>();
    Fill(*player, 1000, &m_log);
    auto recorder = std::make_unique<CWaveIO>();
    Fill(*recorder, 1000, &m_log);
    ASSERT_EQ(player->Play(), kStartOk);
    ASSERT_EQ(recorder->Record(), kStartOk);
    m_dev.AdvanceFrames(100);
    ASSERT_EQ(m_dev.OpenOutputs(), 1);
    ASSERT_EQ(m_dev.OpenInputs(), 1);

    player.reset();
    recorder.reset();
    EXPECT_EQ(m_dev.OpenOutputs(), 0);
    EXPECT_EQ(m_dev.OpenInputs(), 0);
    // Gives any callback still queued its chance to arrive; one that did would point at a
    // destroyed object.
    m_dev.AdvanceFrames(2000);
    EXPECT_TRUE(m_log.events.empty()); // the reset buffers' notifications went with them
}

TEST_F(CWaveIOTest, FreeClosesTheDeviceAndKeepsFormatAndFrames)
{
    CWaveIO w;
    Fill(w, 1000, &m_log);
    w.m_comment = "kept";
    ASSERT_EQ(w.Record(), kStartOk);
    // Called while the device is recording into the block, so the device must be closed before the
    // memory goes.
    w.Free();
    EXPECT_FALSE(w.IsInputOpen());
    EXPECT_FALSE(w.HasSamples());
    EXPECT_EQ(w.ByteLength(), 0u);
    EXPECT_EQ(w.Format().nBlockAlign, 2);
    EXPECT_EQ(w.m_comment, "kept");
    EXPECT_EQ(m_dev.OpenInputs(), 0);
}

TEST_F(CWaveIOTest, NoWindowMeansNoNotification)
{
    CWaveIO w;
    Fill(w, 100, nullptr);
    ASSERT_EQ(w.Play(), kStartOk);
    m_dev.AdvanceFrames(200);
    // Without a window the position still follows the device and ends at the buffer's 100 frames.
    EXPECT_EQ(w.PlayPosition(), 100u);
    EXPECT_TRUE(m_log.events.empty());
}

TEST_F(CWaveIOTest, TheOwnerMayDestroyTheObjectInsideItsNotification)
{
    auto owned = std::make_unique<CWaveIO>();
    Fill(*owned, 500, &m_log);
    // The action closes and destroys the object that is notifying, so CWaveIO must not use its
    // members once the notification returns.
    m_log.action = [&](WaveNotifyLog::Kind, CWaveIO& wave) {
        ASSERT_EQ(&wave, owned.get());
        wave.ClosePlay();
        owned.reset();
    };
    ASSERT_EQ(owned->Play(), kStartOk);
    m_dev.AdvanceFrames(500);
    EXPECT_EQ(owned, nullptr);
    // Only the number of events is checked, as the wave pointer in the logged event dangles by
    // now.
    EXPECT_EQ(m_log.events.size(), 1u);
    EXPECT_EQ(m_dev.OpenOutputs(), 0);
}

TEST_F(CWaveIOTest, TheNotificationGoesToTheWindowGivenAtTheOpen)
{
    WaveNotifyLog other;
    CWaveIO w;
    Fill(w, 100, &m_log);
    ASSERT_EQ(w.Play(), kStartOk);
    // Changes the window while the stream is running. The open stream keeps the one it was given,
    // so the event still reaches m_log.
    w.SetFormat(11025, 1, 16, &other);
    m_dev.AdvanceFrames(100);
    EXPECT_EQ(m_log.events.size(), 1u);
    EXPECT_TRUE(other.events.empty());
}

} // namespace
} // namespace sorvel
