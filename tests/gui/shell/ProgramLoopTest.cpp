// SPDX-License-Identifier: GPL-3.0-or-later
// The program on the real sound device over the private PulseAudio loop, driven through its
// buttons: "受信" hears a code another process plays into the loop and names it from the code
// book; a code typed into the edit and sent with "送信" is recorded from the loop by another
// process and decoded back. Every wait has a limit; a stream may stall for about a second
// when it opens.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "AppRun.h"
#include "engine/EngineFlags.h"
#include "form/CDtmfV.h"
#include "pulse/PulseLoop.h"
#include "qtaudio/QtWaveDevices.h"
#include "res/DialogUnits.h"

namespace sorvel::test {
namespace {

constexpr int kTailMs = 300; // recorded after a playback's end: its last frames are in
const std::string kLoopBook("\x01\x00\x04\x00Loop\x04\x00\x31\x35\x39\x30", 14);

TEST(ProgramLoop, ReceivesAPlayedCodeWithItsTitleAndSendsATypedOne)
{
    QtWaveDevices devices;
    AppRun run(&devices);
    // Voice recording armed: the code goes to the history as soon as the blank time has passed.
    run.WriteProfile("Version=100\nSend_Mark=100\nSend_Blank=100\nAnalize_SpaceTime=1\nVoice_RegistSw=1\n"
                     "Voice_RegistMode=1\nVoice_RegistTime=1\n");
    ScratchDir::Write(run.Book(), kLoopBook);
    gui::CDtmfApp& app = run.Start();
    gui::CDtmfV& view = *app.View();
    auto* codeEdit = gui::FindControl<QLineEdit>(&view, 102);
    auto* receive = gui::FindControl<QPushButton>(&view, 117);
    auto* send = gui::FindControl<QPushButton>(&view, 118);
    ASSERT_TRUE(codeEdit && receive && send);

    const QString played = QString::fromStdString(run.Scratch() / "played.wav");
    RunToEnd(Tool(), {"encode", "1590", "-o", played, "--mark", "100", "--blank", "100"});

    receive->click();
    ASSERT_TRUE(view.Engine().Mode() & MODE_RECEIVE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.Engine().Pass().m_lWritePos > 0; }, kStallMs));
    LoopPlayer player;
    ASSERT_TRUE(player.Start(played));
    EXPECT_TRUE(QTest::qWaitFor([&] { return codeEdit->text() == QStringLiteral("1590"); }, kProcessMs))
        << codeEdit->text().toStdString();
    EXPECT_TRUE(player.WaitForEnd());
    // The blank time ends the code: it is logged with the title the code book gives it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.Engine().History().size() == 1; }, kProcessMs));
    ASSERT_EQ(view.Engine().History().size(), 1u);
    EXPECT_EQ(view.Engine().History().front()->m_code, "1590");
    EXPECT_EQ(view.Engine().History().front()->m_name, "Loop");
    receive->click();
    ASSERT_FALSE(view.Engine().Mode() & MODE_RECEIVE);

    const QString recorded = QString::fromStdString(run.Scratch() / "recorded.wav");
    LoopRecording recording(recorded);
    ASSERT_TRUE(recording.Start());

    codeEdit->clear();
    codeEdit->setFocus();
    QTest::keyClicks(codeEdit, QStringLiteral("*47#D"));
    ASSERT_EQ(codeEdit->text(), QStringLiteral("*47#D"));
    send->click();
    ASSERT_TRUE(view.Engine().Mode() & MODE_PLAY);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(view.Engine().Mode() & MODE_PLAY); }, kProcessMs));
    EXPECT_TRUE(recording.TakeTail(kTailMs));
    recording.Stop();
    EXPECT_EQ(RunToEnd(Tool(), {"decode", recorded}), "*47#D\n");

    run.Exit();
    EXPECT_TRUE(run.Messages().Shown().empty());
    EXPECT_EQ(ScratchDir::Read(run.Book()), kLoopBook);
    for (const auto& e : std::filesystem::directory_iterator(run.StartDir()))
        EXPECT_NE(e.path().extension(), ".$DM") << "voice record left: " << e.path();
}

} // namespace
} // namespace sorvel::test
