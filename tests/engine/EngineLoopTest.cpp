// SPDX-License-Identifier: GPL-3.0-or-later
// The engine on the real Qt sound devices over the private PulseAudio loop, driven by a Qt
// event loop: it receives a code another process plays into the loop, and a code it sends
// is recorded from the loop by another process and read back by the command-line decoder.
// Every wait has a limit; a stream may stall for about a second when it opens.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <string>

#include "engine/EngineFlags.h"
#include "pulse/PulseLoop.h"
#include "qtaudio/QtApplication.h"
#include "shell/ScratchDir.h"

namespace sorvel {
namespace {

using test::kProcessMs;
using test::kStallMs;
using test::RunToEnd;
using test::Tool;

constexpr int kTailMs = 300; // recorded after a playback's end: its last frames are in

const ::testing::Environment* const g_app =
    ::testing::AddGlobalTestEnvironment(new test::QtApplication("engine_e2e_tests"));

using EngineLoopTest = test::LoopEngineTest;

TEST_F(EngineLoopTest, ACodePlayedIntoTheLoopReachesTheHistory)
{
    m_host.AddBookEntry("Loop", "1590");
    const std::string wav = (m_scratch.Path() / "code.wav").string();
    RunToEnd(Tool(), {"encode", "1590", "-o", QString::fromStdString(wav), "--mark", "100", "--blank", "100"});

    m_engine->StartReceive();
    ASSERT_EQ(m_engine->Mode() & MODE_RECEIVE, MODE_RECEIVE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_engine->Pass().m_lWritePos > 0; }, kStallMs));

    test::LoopPlayer player;
    ASSERT_TRUE(player.Start(QString::fromStdString(wav)));
    const bool heard = QTest::qWaitFor([&] { return m_engine->Code() == "1590"; }, kProcessMs);
    EXPECT_TRUE(player.WaitForEnd());
    EXPECT_TRUE(heard) << "code so far: " << m_engine->Code();
    m_engine->StopReceive();
    ASSERT_EQ(m_engine->History().size(), 1u);
    EXPECT_EQ(m_engine->History().front()->m_code, "1590");
    EXPECT_EQ(m_engine->History().front()->m_name, "Loop");
    EXPECT_TRUE(m_host.messages.empty());
}

TEST_F(EngineLoopTest, ASentCodeIsReadBackFromARecordingOfTheLoop)
{
    const QString wav = QString::fromStdString(m_scratch / "sent.wav");
    test::LoopRecording recording(wav);
    ASSERT_TRUE(recording.Start());

    m_host.codeEdit = "*47#D";
    m_engine->OnSendButton();
    ASSERT_EQ(m_engine->Mode() & MODE_PLAY, MODE_PLAY);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(m_engine->Mode() & MODE_PLAY); }, kProcessMs));
    EXPECT_TRUE(recording.TakeTail(kTailMs));
    recording.Stop();
    EXPECT_TRUE(m_host.messages.empty());
    EXPECT_EQ(RunToEnd(Tool(), {"decode", wav}), "*47#D\n");
}

// Keys pressed faster than their tones play wait in the queue; each plays as soon as the one
// before has been played, not when a timer or a drained buffer much later says so.
TEST_F(EngineLoopTest, SixQueuedKeyTonesPlayInAboutSixTimesTheirLength)
{
    // The recording makes the null sink play in short steps, as a sound card does.
    test::LoopRecording recording(QString::fromStdString(m_scratch / "keys.wav"));
    ASSERT_TRUE(recording.Start());

    constexpr int kKeys = 6;
    m_engine->OnDirectButton();
    QElapsedTimer clock;
    clock.start();
    for (const char key : std::string("159037"))
        m_engine->KeyTone(key);
    ASSERT_TRUE(m_engine->State().m_pRecWave);
    const int64_t toneMs = int64_t{m_engine->State().m_pRecWave->ByteLength()} / 2 * 1000 / 11025;
    EXPECT_EQ(m_engine->Sequencer().QueuedKeys(), kKeys - 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(m_engine->Mode() & MODE_PLAY); }, 4 * kKeys * toneMs + kStallMs));
    const int64_t tookMs = clock.elapsed();
    recording.Stop();

    EXPECT_EQ(m_engine->Sequencer().QueuedKeys(), 0);
    EXPECT_TRUE(m_host.messages.empty());
    EXPECT_LT(tookMs, 2 * kKeys * toneMs) << "each key tone is " << toneMs << " ms";
    std::printf("measured: %d key tones of %lld ms in %lld ms\n", kKeys, static_cast<long long>(toneMs),
                static_cast<long long>(tookMs));
}

} // namespace
} // namespace sorvel
