// SPDX-License-Identifier: GPL-3.0-or-later
// Closing for a signal or the desktop's logout does what "終了" does: the temporary voice
// records are deleted, the settings and the code book saved.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdio>
#include <ctime>

#include "AppRun.h"
#include "engine/EngineFlags.h"
#include "engine/TestSignal.h"
#include "form/CDtmfV.h"
#include "res/FormCommands.h"

namespace sorvel::test {
namespace {

const std::string kOneEntryBook("\x01\x00\x04\x00Loop\x04\x00\x31\x35\x39\x30", 14);

std::vector<std::string> VoiceRecords(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".$DM")
            names.push_back(e.path().filename().string());
    return names;
}

TEST(AppShutdown, AClosingRequestWhileReceivingDeletesTheVoiceRecordsAndSavesEverything)
{
    AppRun run;
    run.WriteProfile(
        "Version=100\nVoice_RegistSw=1\nVoice_RegistMode=0\nVoice_RegistTime=1\nAnalize_SpaceTime=1\n");
    ScratchDir::Write(run.Book(), kOneEntryBook);
    gui::CDtmfApp& app = run.Start();
    gui::CDtmfV& view = *app.View();

    run.Devices().SetInputSignal(TestSignal().Silence(300).Code("1590").Silence(4000).Samples());
    view.OnCommand(gui::ID_RECEIVE);
    ASSERT_TRUE(view.Engine().Mode() & MODE_RECEIVE);
    // The receive ticks on the simulated clock until the voice record has been written.
    for (int tick = 0; tick < 40 && VoiceRecords(run.StartDir()).empty(); ++tick) {
        run.Devices().AdvanceMs(300);
        view.Engine().OnTimer(500);
    }
    ASSERT_EQ(VoiceRecords(run.StartDir()).size(), 1u);
    ASSERT_EQ(view.Engine().History().size(), 1u);
    EXPECT_EQ(view.Engine().History().front()->m_name, "Loop");

    app.RequestClose();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.IsShutDown() && !run.Frame().isVisible(); }, 5000));
    EXPECT_TRUE(VoiceRecords(run.StartDir()).empty());
    EXPECT_EQ(run.Devices().OpenInputs(), 0);
    EXPECT_EQ(ScratchDir::Read(run.Book()), kOneEntryBook);
    const auto values = run.ProfileValues();
    EXPECT_EQ(values.size(), 19u);
    EXPECT_EQ(values.at("Voice_RegistSw"), "1");
    EXPECT_EQ(values.at("Analize_SpaceTime"), "1");
    EXPECT_TRUE(run.Messages().Shown().empty());
}

// A file already bearing the next record's name is someone else's: the record takes the
// next number, and the exit deletes only the record.
TEST(AppShutdown, AForeignFileUnderARecordsNameIsNeitherOverwrittenNorDeleted)
{
    AppRun run;
    run.WriteProfile(
        "Version=100\nVoice_RegistSw=1\nVoice_RegistMode=0\nVoice_RegistTime=1\nAnalize_SpaceTime=1\n");
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    char name[32];
    std::snprintf(name, sizeof name, "D%02d%02d000.$DM", today.tm_mon + 1, today.tm_mday);
    ScratchDir::Write(run.StartDir() / name, "not a record of this run");
    ScratchDir::Write(run.Book(), kOneEntryBook);
    gui::CDtmfApp& app = run.Start();
    gui::CDtmfV& view = *app.View();

    run.Devices().SetInputSignal(TestSignal().Silence(300).Code("1590").Silence(4000).Samples());
    view.OnCommand(gui::ID_RECEIVE);
    for (int tick = 0; tick < 40 && VoiceRecords(run.StartDir()).size() < 2; ++tick) {
        run.Devices().AdvanceMs(300);
        view.Engine().OnTimer(500);
    }
    ASSERT_EQ(view.Engine().History().size(), 1u);
    const std::string record = view.Engine().History().front()->m_file;
    EXPECT_EQ(view.Engine().History().front()->m_voiceNo, 1);
    EXPECT_TRUE(std::filesystem::exists(record));

    run.Exit();
    EXPECT_FALSE(std::filesystem::exists(record));
    EXPECT_EQ(ScratchDir::Read(run.StartDir() / name), "not a record of this run");
    EXPECT_TRUE(run.Messages().Shown().empty());
}

// The logout's request for the data saves it at once, without closing anything.
TEST(AppShutdown, CommitDataSavesTheSettingsAndTheBookAndKeepsRunning)
{
    AppRun run;
    gui::CDtmfApp& app = run.Start();
    AppRun::SetFrameRect(run.Frame(), QRect(100, 50, 600, 450));
    app.Document().AddEntry(CDdata{"Home", "123"});

    app.CommitData();
    EXPECT_EQ(ScratchDir::Read(run.Book()), std::string("\x01\x00\x04\x00Home\x03\x00\x31\x32\x33", 13));
    EXPECT_EQ(run.ProfileValues().at("WindowSize2y"), "500");
    EXPECT_FALSE(app.IsShutDown());
    EXPECT_TRUE(run.Frame().isVisible());
    run.Exit();
}

// The session's end may quit the application without closing its window first.
TEST(AppShutdown, QuittingTheApplicationShutsDownAsClosingDoes)
{
    AppRun run;
    gui::CDtmfApp& app = run.Start();
    app.Document().AddEntry(CDdata{"Home", "123"});

    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
    EXPECT_TRUE(app.IsShutDown());
    EXPECT_EQ(ScratchDir::Read(run.Book()), std::string("\x01\x00\x04\x00Home\x03\x00\x31\x32\x33", 13));
    EXPECT_EQ(run.ProfileValues().at("Version"), "100");
    run.Exit();
}

} // namespace
} // namespace sorvel::test
