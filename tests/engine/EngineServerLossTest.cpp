// SPDX-License-Identifier: GPL-3.0-or-later
// The engine on the real Qt sound devices when the sound server goes away: a reception and a
// send end with a message, and once the server is back the same running engine receives and
// sends again. The server is a private loop of this binary's own (it is stopped and started
// here), so the shared loop of the other tests is never touched.

#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "engine/EngineFlags.h"
#include "engine/EngineMessages.h"
#include "pulse/PulseLoop.h"
#include "qtaudio/QtApplication.h"
#include "shell/ScratchDir.h"

namespace sorvel {
namespace {

using test::kProcessMs;
using test::kStallMs;
using test::RunToEnd;
using test::Tool;

constexpr int kLossMs = 15000;   // the devices notice a server that has gone
constexpr int kReturnMs = 15000; // Qt's sound system finds a server that has come back

// Made before the Qt application, so that Qt's sound system connects to it.
test::PrivateLoop* const g_loop =
    static_cast<test::PrivateLoop*>(::testing::AddGlobalTestEnvironment(new test::PrivateLoop));
const ::testing::Environment* const g_app =
    ::testing::AddGlobalTestEnvironment(new test::QtApplication("engine_server_loss_tests"));

class EngineServerLossTest : public test::LoopEngineTest {
  protected:
    bool Playing() const { return m_engine->Mode() & MODE_PLAY; }
    bool Receiving() const { return m_engine->Mode() & MODE_RECEIVE; }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& m : m_host.messages)
            texts.push_back(m.text);
        return texts;
    }

    // Right after the server is back Qt may not have found it yet: the command is tried
    // again, as a user would after the message, until it starts.
    bool SendUntilPlaying(const std::string& code)
    {
        return QTest::qWaitFor(
            [&] {
                m_host.messages.clear();
                m_engine->SendCode(code);
                return Playing();
            },
            kReturnMs);
    }
    bool ReceiveUntilRecording()
    {
        return QTest::qWaitFor(
            [&] {
                m_host.messages.clear();
                if (!Receiving())
                    m_engine->StartReceive();
                return Receiving() && m_engine->Pass().m_lWritePos > 0;
            },
            kReturnMs);
    }
};

TEST_F(EngineServerLossTest, ReceptionAndSendingEndWithAMessageAndWorkAgainOnceTheServerIsBack)
{
    // The server goes away under the recorder: the reception ends and says so.
    ASSERT_TRUE(ReceiveUntilRecording());
    ASSERT_TRUE(g_loop->Stop());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Receiving(); }, kLossMs));
    EXPECT_FALSE(m_engine->State().m_pRecWave);
    EXPECT_EQ(Texts(), std::vector<std::string>{kMsgNoSoundInput});
    ASSERT_TRUE(g_loop->Start());

    // ... and under a send of about three seconds.
    ASSERT_TRUE(SendUntilPlaying("1234567890*#ABCD"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_engine->State().m_pRecWave->PlayPosition() > 2000; }, kStallMs));
    ASSERT_TRUE(g_loop->Stop());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Playing(); }, kLossMs));
    EXPECT_FALSE(m_engine->State().m_pRecWave);
    EXPECT_EQ(Texts(), std::vector<std::string>{kMsgOutputLost});
    ASSERT_TRUE(g_loop->Start());

    // Back: a code played into the loop is received ...
    const QString played = QString::fromStdString(m_scratch / "played.wav");
    RunToEnd(Tool(), {"encode", "1590", "-o", played, "--mark", "100", "--blank", "100"});
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(ReceiveUntilRecording());
    ASSERT_TRUE(test::LoopPlayer().Play(played));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_engine->Code() == "1590"; }, kProcessMs)) << m_engine->Code();
    m_engine->StopReceive();
    ASSERT_FALSE(m_engine->History().empty());
    EXPECT_EQ(m_engine->History().back()->m_code, "1590");

    // ... and a code sent is heard whole on the loop.
    const QString recorded = QString::fromStdString(m_scratch / "recorded.wav");
    test::LoopRecording recording(recorded);
    ASSERT_TRUE(recording.Start());
    ASSERT_TRUE(SendUntilPlaying("*47#D"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Playing(); }, kProcessMs));
    // Half a second more of recording, so that the end of the send is in the file.
    EXPECT_TRUE(recording.TakeTail(500));
    recording.Stop();
    EXPECT_EQ(RunToEnd(Tool(), {"decode", recorded}), "*47#D\n");
    EXPECT_TRUE(m_host.messages.empty()) << m_host.messages.front().text;
}

} // namespace
} // namespace sorvel
