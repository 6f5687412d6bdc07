// SPDX-License-Identifier: GPL-3.0-or-later
// A reception with voice recording on, on the simulated sound devices, seen through the
// history window: the record is marked, plays through the window's own player and is saved.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "common/FileDialog.h"
#include "common/MessageRecorder.h"
#include "engine/EngineRig.h"
#include "engine/TestSignal.h"
#include "res/DialogUnits.h"
#include "shell/ScratchDir.h"
#include "windows/history/CHistoryDlg.h"

namespace sorvel::test {
namespace {

TEST(HistoryReception, ARecordOfAReceptionIsMarkedPlayedAndSaved)
{
    setenv("TZ", "UTC", 1);
    tzset();
    Settings settings;
    settings.Voice_RegistSw = 1;
    settings.Voice_RegistMode = 0;
    settings.Voice_RegistTime = 2;
    EngineRig rig(settings);
    ScratchDir scratch;
    MessageRecorder messages;
    rig.host.startupDirectory = scratch.Path().string();
    gui::CHistoryDlg window(*rig.engine, rig.host, nullptr);
    window.OpenHistory();

    rig.sim.SetInputSignal(TestSignal().Silence(500).Code("1590").Silence(9000).Samples());
    rig.engine->StartReceive();
    ASSERT_TRUE(rig.RunUntil(
        [&] { return !rig.engine->History().empty() && rig.engine->History().front()->HasVoiceRecord(); },
        10000));
    rig.engine->StopReceive();
    window.RefreshHistory(); // what the main form does when the engine asks for it

    auto* list = gui::FindControl<QListWidget>(&window, gui::CHistoryDlg::kListId);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("12/24 12:00:01+\t1590                \t"));

    list->setCurrentRow(0);
    rig.sim.ClearPlayed();
    QTest::mouseClick(gui::FindControl<QPushButton>(&window, gui::CHistoryDlg::kPlayId), Qt::LeftButton);
    ASSERT_TRUE(window.IsPlaying());
    ASSERT_TRUE(rig.RunUntil([&] { return !window.IsPlaying(); }, 3000));
    // The played sound is the record: 2 s of it, with the tones of the last key at its start.
    ASSERT_EQ(rig.sim.Played().size(), 2u * 11025u);
    int loud = 0;
    for (std::size_t i = 0; i < 1100; ++i)
        loud += std::abs(rig.sim.Played()[i]) > 5000;
    EXPECT_GT(loud, 300);

    const std::string saved = scratch / "saved.wav";
    gui::FileDialog::SetResponder(
        [&](const gui::FileDialogRequest&) { return QString::fromStdString(saved); });
    QTest::mouseClick(gui::FindControl<QPushButton>(&window, gui::CHistoryDlg::kSaveId), Qt::LeftButton);
    gui::FileDialog::SetResponder({});
    EXPECT_EQ(list->item(0)->text().at(14), QLatin1Char('*'));
    EXPECT_EQ(rig.engine->History().front()->m_file, saved);
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"saved.wav"});
    EXPECT_TRUE(messages.Shown().empty());

    window.CloseHistory();
    rig.engine->Teardown(); // a saved record is never deleted by the program
    EXPECT_TRUE(std::filesystem::exists(saved));
}

} // namespace
} // namespace sorvel::test
