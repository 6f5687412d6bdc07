// SPDX-License-Identifier: GPL-3.0-or-later
// The history window and the browser on the real Qt sound devices over the private
// PulseAudio loop: a code played into the loop is received with voice recording on, its
// record plays from the history window into the loop, where a recording of it decodes to
// the record's key, and once saved the browser lists the file with its comment.
// Every wait has a limit; a stream may stall for about a second when it opens.
#include <QLineEdit>

#include "common/FileDialog.h"
#include "history/HistoryFixture.h"
#include "pulse/PulseLoop.h"
#include "windows/browser/CVoiceBrowserDlg.h"

namespace sorvel::test {
namespace {

constexpr int kTailMs = 300; // recorded after a playback's end: its last frames are in

TEST(HistoryLoop, AReceivedRecordPlaysIntoTheLoopAndIsSavedAndBrowsed)
{
    g_settings = Settings{};
    g_settings.Voice_RegistSw = 1;
    g_settings.Voice_RegistMode = 0;
    g_settings.Voice_RegistTime = 2;
    g_nVoiceFiles = 0;
    ScratchDir scratch;
    MessageRecorder messages;
    HistoryHost host;
    host.startupDirectory = scratch.Path().string();
    QtLoopEngine engine;
    engine.Open(host);
    auto window = std::make_unique<gui::CHistoryDlg>(*engine, engine.TheClock(), nullptr);
    host.window = window.get();
    engine->OnInitialUpdate();
    window->OpenHistory();

    // Long tones, so that the record, which begins with the last key, holds enough of it.
    const QString code = QString::fromStdString(scratch / "code.wav");
    RunToEnd(Tool(), {"encode", "1590", "-o", code, "--mark", "300", "--blank", "200"});
    engine->StartReceive();
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->Pass().m_lWritePos > 0; }, kStallMs));
    LoopPlayer player;
    ASSERT_TRUE(player.Start(code));
    const bool recorded = QTest::qWaitFor(
        [&] { return !engine->History().empty() && engine->History().front()->HasVoiceRecord(); },
        kProcessMs);
    EXPECT_TRUE(player.WaitForEnd());
    engine->StopReceive();
    ASSERT_TRUE(recorded) << "code so far: " << engine->Code();
    ASSERT_EQ(engine->History().front()->m_code, "1590");

    auto* list = gui::FindControl<QListWidget>(window.get(), gui::CHistoryDlg::kListId);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text().at(14), QLatin1Char('+'));
    list->setCurrentRow(0);

    const QString heard = QString::fromStdString(scratch / "heard.wav");
    LoopRecording recording(heard);
    ASSERT_TRUE(recording.Start());
    QTest::mouseClick(gui::FindControl<QPushButton>(window.get(), gui::CHistoryDlg::kPlayId), Qt::LeftButton);
    ASSERT_TRUE(window->IsPlaying());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->IsPlaying(); }, kProcessMs));
    EXPECT_TRUE(gui::FindControl<QPushButton>(window.get(), gui::CHistoryDlg::kPlayId)->isEnabled());
    EXPECT_TRUE(recording.TakeTail(kTailMs));
    recording.Stop();
    EXPECT_EQ(RunToEnd(Tool(), {"decode", heard}), "0\n");

    const std::string saved = scratch / "kept.wav";
    gui::FileDialog::SetResponder(
        [&](const gui::FileDialogRequest&) { return QString::fromStdString(saved); });
    QTest::mouseClick(gui::FindControl<QPushButton>(window.get(), gui::CHistoryDlg::kSaveId), Qt::LeftButton);
    gui::FileDialog::SetResponder({});
    EXPECT_EQ(list->item(0)->text().at(14), QLatin1Char('*'));
    EXPECT_EQ(g_settings.Default_directory, scratch.Path().string());

    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(scratch.Path());
    {
        gui::CVoiceBrowserDlg browser;
        auto* files = gui::FindControl<QListWidget>(&browser, gui::CVoiceBrowserDlg::kFileListId);
        const auto found = files->findItems(QStringLiteral("kept.wav"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        files->setCurrentItem(found[0]);
        const QString comment =
            gui::FindControl<QLineEdit>(&browser, gui::CVoiceBrowserDlg::kCommentId)->text();
        EXPECT_TRUE(comment.startsWith(QStringLiteral("Sorvelintaka 受信記録"))) << comment.toStdString();
        EXPECT_TRUE(comment.contains(QStringLiteral("ｺｰﾄﾞ:1590"))) << comment.toStdString();
    }
    std::filesystem::current_path(previous);
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_TRUE(host.messages.empty());

    window->CloseHistory();
    host.window = nullptr;
    window.reset();
    engine.Close();
}

} // namespace
} // namespace sorvel::test
