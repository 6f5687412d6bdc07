// SPDX-License-Identifier: GPL-3.0-or-later
// Saves that fail at exit or during reception, on disks that really refuse (see DiskFaults.h):
// every failure names its cause, the file there stays byte for byte, and a voice record that
// cannot be written is told once in a note while the reception goes on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QTest>
#include <memory>

#include "AppRun.h"
#include "engine/EngineFlags.h"
#include "engine/TestSignal.h"
#include "form/CDtmfV.h"
#include "res/FormCommands.h"
#include "shell/DiskFaults.h"

namespace sorvel::test {
namespace {

namespace fs = std::filesystem;

const std::string kOneEntryBook("\x01\x00\x04\x00Loop\x04\x00\x31\x35\x39\x30", 14);
const std::string kProfile = "[SOR_VEL]\nVersion=100\nSend_Mark=70\n";

struct Breakage {
    std::unique_ptr<FaultyDisk> disk;
    std::unique_ptr<WithoutRootOverride> unprivileged;
};

struct FaultCase {
    const char* name;
    void (*prepare)(Breakage& b, const fs::path& dir); // before the file is put there
    void (*breakIt)(Breakage& b, const fs::path& dir); // while the program runs
    const char* cause;
};

const FaultCase kFull{"DiskFull",
                      [](Breakage& b, const fs::path& dir) {
                          b.disk = std::make_unique<FaultyDisk>(dir, FaultyDisk::Fault::kFull);
                      },
                      [](Breakage& b, const fs::path&) { b.disk->Apply(); }, "出力先のﾃﾞｨｽｸ ﾄﾞﾗｲﾌﾞがいっぱいです。"};
const FaultCase kReadOnly{"ReadOnlyDisk",
                          [](Breakage& b, const fs::path& dir) {
                              b.disk = std::make_unique<FaultyDisk>(dir, FaultyDisk::Fault::kReadOnly);
                          },
                          [](Breakage& b, const fs::path&) { b.disk->Apply(); }, "読み取り専用のﾃﾞｨｽｸです。"};
const FaultCase kForbidden{"ForbiddenDirectory", [](Breakage&, const fs::path&) {},
                           [](Breakage& b, const fs::path& dir) {
                               ::chmod(dir.c_str(), 0555);
                               b.unprivileged = std::make_unique<WithoutRootOverride>();
                           },
                           "このﾃﾞｨﾚｸﾄﾘへの書き込みが許可されていません。"};
const FaultCase kMissing{"MissingDirectory", [](Breakage&, const fs::path&) {},
                         [](Breakage&, const fs::path& dir) { fs::rename(dir, dir.string() + ".gone"); },
                         "このﾌｧｲﾙが見つかりません。"};

enum class Target { kBook, kProfile };

struct SaveCase {
    Target target;
    FaultCase fault;
};

class FailedSaveAtExit : public ::testing::TestWithParam<SaveCase> {};

TEST_P(FailedSaveAtExit, NamesItsCauseAndLeavesTheFileAsItWas)
{
    AppRun run;
    const bool book = GetParam().target == Target::kBook;
    const fs::path file = book ? run.Book() : run.Profile();
    const fs::path dir = file.parent_path();
    const std::string before = book ? kOneEntryBook : kProfile;
    // Nobody but root could reach the files otherwise once the override is gone.
    fs::permissions(run.Scratch().Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    Breakage breakage;
    GetParam().fault.prepare(breakage, dir);
    ScratchDir::Write(run.Book(), kOneEntryBook);
    fs::create_directories(run.Profile().parent_path());
    ScratchDir::Write(run.Profile(), kProfile);
    gui::CDtmfApp& app = run.Start();
    ASSERT_TRUE(run.Messages().Shown().empty());
    AppRun::SetFrameRect(run.Frame(), QRect(100, 50, 600, 450)); // something for the profile to save

    GetParam().fault.breakIt(breakage, dir);
    run.Frame().close();
    breakage.unprivileged.reset();
    ::chmod(dir.c_str(), 0755);
    EXPECT_TRUE(app.IsShutDown());

    // The disk-full text names no file; every other one names the file it is about.
    const QString cause = QString::fromUtf8(GetParam().fault.cause);
    const bool namesFile = !cause.contains(QStringLiteral("いっぱい"));
    bool told = false;
    for (const gui::BoxRequest& box : run.Messages().Shown())
        told = told || (box.text.contains(cause) && !box.text.contains(QStringLiteral("他のｱﾌﾟﾘｹｰｼｮﾝ")) &&
                        (!namesFile || box.text.contains(QString::fromStdString(file.string()))));
    EXPECT_TRUE(told) << (run.Messages().Shown().empty() ? std::string("no message")
                                                          : run.Messages().Shown()[0].text.toStdString());
    const fs::path gone = dir.string() + ".gone";
    EXPECT_EQ(ScratchDir::Read(fs::exists(gone) ? gone / file.filename() : file), before);
}

INSTANTIATE_TEST_SUITE_P(AppLifecycle, FailedSaveAtExit,
                         ::testing::Values(SaveCase{Target::kBook, kFull}, SaveCase{Target::kBook, kReadOnly},
                                           SaveCase{Target::kBook, kForbidden}, SaveCase{Target::kBook, kMissing},
                                           SaveCase{Target::kProfile, kFull},
                                           SaveCase{Target::kProfile, kReadOnly},
                                           SaveCase{Target::kProfile, kForbidden}),
                         [](const ::testing::TestParamInfo<SaveCase>& info) {
                             return std::string(info.param.target == Target::kBook ? "Book" : "Profile") +
                                    info.param.fault.name;
                         });

std::vector<std::string> VoiceRecords(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".$DM")
            names.push_back(e.path().filename().string());
    return names;
}

// The disk fills during a reception: the code's record is lost with one note, not a modal
// box; the reception goes on, and once there is space the next code gets its record.
TEST(VoiceRecordFailure, IsToldOnceInANoteAndRecordsResumeWhenThereIsSpace)
{
    AppRun run;
    run.WriteProfile(
        "Version=100\nVoice_RegistSw=1\nVoice_RegistMode=0\nVoice_RegistTime=1\nAnalize_SpaceTime=1\n");
    FaultyDisk disk(run.StartDir(), FaultyDisk::Fault::kFull);
    ScratchDir::Write(run.Book(), kOneEntryBook);
    gui::CDtmfApp& app = run.Start();
    gui::CDtmfV& view = *app.View();

    TestSignal signal;
    signal.Silence(300);
    for (int code = 0; code < 3; ++code)
        signal.Code("1590").Silence(3000);
    run.Devices().SetInputSignal(signal.Samples());
    disk.Apply();
    view.OnCommand(gui::ID_RECEIVE);
    const auto tickUntil = [&](auto done) {
        for (int tick = 0; tick < 60 && !done(); ++tick) {
            run.Devices().AdvanceMs(300);
            view.Engine().OnTimer(500);
        }
        return done();
    };
    ASSERT_TRUE(tickUntil([&] { return view.Engine().History().size() >= 2; }));
    EXPECT_TRUE(view.Engine().Mode() & MODE_RECEIVE);
    ASSERT_EQ(run.Messages().Shown().size(), 1u); // one note, however many records are lost
    const gui::BoxRequest& note = run.Messages().Shown()[0];
    EXPECT_FALSE(note.modal);
    EXPECT_TRUE(note.text.contains(QStringLiteral("出力先のﾃﾞｨｽｸ ﾄﾞﾗｲﾌﾞがいっぱいです。"))) << note.text.toStdString();
    EXPECT_TRUE(VoiceRecords(run.StartDir()).empty());

    disk.Lift();
    ASSERT_TRUE(tickUntil([&] { return !VoiceRecords(run.StartDir()).empty(); }));
    EXPECT_TRUE(view.Engine().History().back()->HasVoiceRecord());
    EXPECT_EQ(run.Messages().Shown().size(), 1u);
    run.Exit();
    EXPECT_TRUE(VoiceRecords(run.StartDir()).empty());
}

} // namespace
} // namespace sorvel::test
