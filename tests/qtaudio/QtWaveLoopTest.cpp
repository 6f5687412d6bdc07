// SPDX-License-Identifier: GPL-3.0-or-later
// The wave buffer on the real Qt sound devices, over the private PulseAudio loop: what is
// played comes back on the input. Every wait has a limit; a stream may stall for about a
// second when it opens, so the limits allow for that.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pulse/PulseLoop.h"
#include "qtaudio/QtApplication.h"
#include "qtaudio/QtWaveDevices.h"
#include "qtaudio/SignalMeasure.h"
#include "sound/CWaveIO.h"
#include "sound/WaveNotifyLog.h"

namespace sorvel {
namespace {

using test::WaveNotifyLog;

constexpr uint32_t kRate = 11025;
constexpr double kToneHz = 1000;
constexpr double kToneAmplitude = 16000;
constexpr uint32_t kToneFrames = kRate; // 1 s, ending on the tone: a cut end would show
constexpr int kStallMs = 5000;          // far more than the stall at a stream's start
constexpr int kQuietMs = 300;           // nothing may happen in it: a notification due comes sooner

int MsOf(uint32_t frames)
{
    return static_cast<int>(uint64_t{frames} * 1000 / kRate);
}

const ::testing::Environment* const g_app =
    ::testing::AddGlobalTestEnvironment(new test::QtApplication("qtaudio_e2e_tests"));

// Reads a position every 10 ms while it lives.
class PositionProbe {
  public:
    explicit PositionProbe(std::function<uint32_t()> read) : m_read(std::move(read))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { values.push_back(m_read()); });
        m_timer.start(10);
    }

    bool NeverFalls() const { return std::is_sorted(values.begin(), values.end()); }
    // Values strictly between 0 and end: it was seen growing, not only jumping to the end.
    std::size_t Between(uint32_t end) const
    {
        return static_cast<std::size_t>(
            std::count_if(values.begin(), values.end(), [end](uint32_t v) { return v > 0 && v < end; }));
    }

    std::vector<uint32_t> values;

  private:
    std::function<uint32_t()> m_read;
    QTimer m_timer;
};

class QtWaveLoopTest : public ::testing::Test {
  protected:
    void SetUp() override { SetWaveDevices(&m_devices); }
    void TearDown() override
    {
        SetWaveDevices(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Mono 16-bit at 11025 Hz; a sine when hz is not 0, silence otherwise.
    static void Fill(CWaveIO& w, uint32_t frames, double hz, WaveNotify* window)
    {
        w.SetFormat(kRate, 1, 16, window);
        ASSERT_TRUE(w.Allocate(frames));
        int16_t* s = w.Samples16();
        for (uint32_t i = 0; i < frames; ++i)
            s[i] = static_cast<int16_t>(std::lround(kToneAmplitude * std::sin(2 * M_PI * hz * i / kRate)));
    }

    bool WaitFor(const std::function<bool()>& done, int ms) { return QTest::qWaitFor(done, ms); }
    int Count(WaveNotifyLog::Kind kind) const { return m_log.Count(kind); }

    QtWaveDevices m_devices;
    WaveNotifyLog m_log;
};

TEST_F(QtWaveLoopTest, TheRecorderHearsThePlayedToneWhole)
{
    constexpr uint32_t kRecordFrames = 4 * kRate;
    CWaveIO rec;
    Fill(rec, kRecordFrames, 0, &m_log);
    ASSERT_EQ(rec.Record(), kStartOk);
    PositionProbe recorded([&] { return rec.RecordPosition(); });
    // Play only once sound is coming in, so that the whole tone can be heard.
    ASSERT_TRUE(WaitFor([&] { return rec.RecordPosition() > 0; }, kStallMs));

    CWaveIO play;
    Fill(play, kToneFrames, kToneHz, &m_log);
    PositionProbe played([&] { return play.PlayPosition(); });
    ASSERT_EQ(play.Play(), kStartOk);
    ASSERT_TRUE(WaitFor([&] { return Count(WaveNotifyLog::kOutDone) == 1; }, MsOf(kToneFrames) + kStallMs));
    EXPECT_EQ(play.PlayPosition(), kToneFrames);
    EXPECT_TRUE(play.IsPlaying()); // until its owner stops or closes it
    ASSERT_TRUE(WaitFor([&] { return Count(WaveNotifyLog::kInData) == 1; }, MsOf(kRecordFrames) + kStallMs));
    EXPECT_EQ(rec.RecordPosition(), kRecordFrames);
    EXPECT_FALSE(WaitFor([&] { return m_log.events.size() > 2; }, kQuietMs)) << "nothing more may come";
    EXPECT_EQ(m_log.events.size(), 2u);
    EXPECT_EQ(play.PlayPosition(), kToneFrames);

    EXPECT_TRUE(played.NeverFalls());
    EXPECT_GE(played.Between(kToneFrames), 5u);
    EXPECT_EQ(played.values.back(), kToneFrames);
    EXPECT_TRUE(recorded.NeverFalls());
    EXPECT_GE(recorded.Between(kRecordFrames), 5u);
    EXPECT_LE(recorded.values.back(), kRecordFrames);

    // Where the tone is in the recording, and how long it lasts.
    const std::span<const int16_t> r(rec.Samples16(), kRecordFrames);
    const std::span<const int16_t> tone(play.Samples16(), kToneFrames);
    const auto loud = [](int16_t v) { return std::abs(v) > kToneAmplitude / 4; };
    const auto first = std::find_if(r.begin(), r.end(), loud);
    ASSERT_NE(first, r.end()) << "no tone recorded";
    const auto last = std::find_if(r.rbegin(), r.rend(), loud).base() - 1;
    const long onset = first - r.begin();
    const long length = last - first + 1;
    EXPECT_NEAR(length, kToneFrames, 12); // the threshold is met within a quarter period

    // Align on the reference: the best of the lags near the onset.
    long lag = -1;
    double best = -1;
    for (long l = std::max(0L, onset - 12); l <= onset + 2; ++l) {
        if (l + kToneFrames > kRecordFrames)
            break;
        const double like = test::Likeness(r.subspan(l, kToneFrames), tone);
        if (like > best) {
            best = like;
            lag = l;
        }
    }
    ASSERT_GE(lag, 0);
    EXPECT_GT(best, 0.999);
    // The end in particular: the sink was not closed before its last frames were out.
    constexpr uint32_t kEnd = 200;
    const double endLike = test::Likeness(r.subspan(lag + kToneFrames - kEnd, kEnd), tone.last(kEnd));
    EXPECT_GT(endLike, 0.99);
    const double after =
        test::Rms(r.subspan(lag + kToneFrames, std::min<long>(2000, kRecordFrames - lag - kToneFrames)));
    EXPECT_LT(after, 100);

    // Level and frequency over 0.8 s in the middle (800 periods: 1000 Hz falls on a bin).
    const std::span<const int16_t> middle = r.subspan(lag + kRate / 10, 8820);
    const double amplitude = test::GoertzelAmplitude(middle, kToneHz, kRate);
    const double rmsAmplitude = test::Rms(middle) * std::sqrt(2.0);
    const double below = test::GoertzelAmplitude(middle, 900, kRate);
    const double above = test::GoertzelAmplitude(middle, 1100, kRate);
    const double hz = test::ZeroCrossingHz(middle, kRate);
    EXPECT_NEAR(amplitude, kToneAmplitude, kToneAmplitude * 0.03);
    EXPECT_NEAR(rmsAmplitude, kToneAmplitude, kToneAmplitude * 0.03);
    EXPECT_LT(below, amplitude / 100);
    EXPECT_LT(above, amplitude / 100);
    EXPECT_NEAR(hz, kToneHz, 1.0);
    std::printf(
        "measured: tone at frame %ld of the recording, %ld frames long (played %u); likeness %.6f, "
        "last %u frames %.6f; amplitude %.1f (Goertzel) %.1f (RMS) of %.0f; 900 Hz %.1f, 1100 Hz %.1f; "
        "%.3f Hz by zero crossings; after the tone RMS %.1f\n",
        onset, length, kToneFrames, best, kEnd, endLike, amplitude, rmsAmplitude, kToneAmplitude, below,
        above, hz, after);
}

TEST_F(QtWaveLoopTest, ResetStopsAtOnceAndTheBufferComesBack)
{
    CWaveIO rec;
    Fill(rec, 10 * kRate, 0, &m_log);
    ASSERT_EQ(rec.Record(), kStartOk);
    ASSERT_TRUE(WaitFor([&] { return rec.RecordPosition() > 2000; }, kStallMs));
    const uint32_t pass = rec.ResetRecord();
    EXPECT_GT(pass, 2000u);
    EXPECT_TRUE(m_log.events.empty()); // not from inside the reset
    EXPECT_TRUE(rec.IsRecording());
    ASSERT_TRUE(WaitFor([&] { return Count(WaveNotifyLog::kInData) == 1; }, 2000));
    EXPECT_EQ(rec.RecordPosition(), pass);

    // Re-armed on the open device, it records again from the start of the buffer.
    rec.StopRecord();
    EXPECT_EQ(rec.FrameCount(), pass);
    ASSERT_TRUE(rec.StartRecord());
    EXPECT_EQ(rec.RecordPosition(), 0u);
    ASSERT_TRUE(WaitFor([&] { return rec.RecordPosition() > 1000; }, kStallMs));

    constexpr uint32_t kPlayFrames = 5 * kRate;
    CWaveIO play;
    Fill(play, kPlayFrames, kToneHz, &m_log);
    ASSERT_EQ(play.Play(), kStartOk);
    ASSERT_TRUE(WaitFor([&] { return play.PlayPosition() > 1000; }, kStallMs));
    play.StopPlay();
    const uint32_t stoppedAt = play.PlayPosition();
    EXPECT_GT(stoppedAt, 1000u);
    EXPECT_LT(stoppedAt, kPlayFrames);
    EXPECT_EQ(Count(WaveNotifyLog::kOutDone), 0);
    ASSERT_TRUE(WaitFor([&] { return Count(WaveNotifyLog::kOutDone) == 1; }, 2000));
    EXPECT_FALSE(WaitFor([&] { return play.PlayPosition() != stoppedAt || Count(WaveNotifyLog::kOutDone) > 1; },
                         kQuietMs));
    EXPECT_EQ(play.PlayPosition(), stoppedAt);
    EXPECT_EQ(Count(WaveNotifyLog::kOutDone), 1);
    EXPECT_EQ(Count(WaveNotifyLog::kInData), 1); // the re-armed pass is still running
    rec.CloseRecord();
    play.ClosePlay();
}

TEST_F(QtWaveLoopTest, NotificationsOfDestroyedObjectsAreDropped)
{
    auto gone = std::make_unique<CWaveIO>();
    Fill(*gone, kRate, kToneHz, &m_log);
    ASSERT_EQ(gone->Play(), kStartOk);
    ASSERT_TRUE(WaitFor([&] { return gone->PlayPosition() > 0; }, kStallMs));
    gone->StopPlay(); // posts the notification ...
    gone.reset();     // ... which must not arrive
    EXPECT_FALSE(WaitFor([&] { return !m_log.events.empty(); }, kQuietMs));
    EXPECT_TRUE(m_log.events.empty());

    // The owner may destroy the object from inside its notification.
    auto owned = std::make_unique<CWaveIO>();
    Fill(*owned, 2000, kToneHz, &m_log);
    m_log.action = [&](WaveNotifyLog::Kind, CWaveIO& wave) {
        wave.ClosePlay();
        owned.reset();
    };
    ASSERT_EQ(owned->Play(), kStartOk);
    ASSERT_TRUE(WaitFor([&] { return owned == nullptr; }, MsOf(2000) + kStallMs));
    EXPECT_FALSE(WaitFor([&] { return m_log.events.size() > 1; }, kQuietMs));
    EXPECT_EQ(m_log.events.size(), 1u);
}

TEST_F(QtWaveLoopTest, AFormatTheDeviceCannotTakeIsNotOpened)
{
    CWaveIO w;
    w.SetFormat(kRate, 1, 24, &m_log);
    ASSERT_TRUE(w.Allocate(100));
    EXPECT_EQ(w.Play(), kStartCannotOpen);
    EXPECT_EQ(w.Record(), kStartCannotOpen);
    EXPECT_FALSE(w.IsOutputOpen());
    EXPECT_FALSE(w.IsInputOpen());
}

// Last, as it takes the sound server away (and brings it back for whoever comes next).
TEST_F(QtWaveLoopTest, LosingTheServerStillHandsBothBuffersBack)
{
    constexpr uint32_t kFrames = 20 * kRate;
    CWaveIO rec;
    Fill(rec, kFrames, 0, &m_log);
    CWaveIO play;
    Fill(play, kFrames, kToneHz, &m_log);
    ASSERT_EQ(rec.Record(), kStartOk);
    ASSERT_EQ(play.Play(), kStartOk);
    ASSERT_TRUE(WaitFor([&] { return play.PlayPosition() > 2000 && rec.RecordPosition() > 2000; }, kStallMs));

    ASSERT_TRUE(test::StopServer());
    const bool handedBack = WaitFor(
        [&] { return Count(WaveNotifyLog::kOutDone) == 1 && Count(WaveNotifyLog::kInData) == 1; }, 15000);
    const uint32_t played = play.PlayPosition();
    const uint32_t recorded = rec.RecordPosition();
    rec.CloseRecord();
    play.ClosePlay();
    EXPECT_TRUE(test::StartServer());
    EXPECT_TRUE(handedBack);
    EXPECT_GT(played, 2000u);
    EXPECT_LT(played, kFrames);
    EXPECT_GT(recorded, 2000u);
    EXPECT_LT(recorded, kFrames);
    std::printf("measured: server lost after %u frames played, %u recorded\n", played, recorded);
}

} // namespace
} // namespace sorvel
