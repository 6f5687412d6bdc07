// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up and shutdown in the test process, on the simulated sound device:
// the files a first run leaves, the window rectangle across two starts, and where the code
// book is written back.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <functional>

#include "AppRun.h"
#include "codebook/CDdata.h"
#include "form/CDtmfV.h"
#include "res/FormCommands.h"

namespace sorvel::test {
namespace {

// Runs the whole program through AppRun and compares what the main frame, the recorded message
// boxes and the files on disk show afterwards. A test puts the book and profile it needs in place
// before Start(), because start-up is when they are read. The scratch files outlive Exit(), so
// they can be checked after it, and a second Start() on the same AppRun finds them. App() and
// Frame() work only while the application object exists, and Exit() destroys it; tests that
// examine a closed program therefore close it themselves and leave the destruction to the AppRun
// destructor.
const std::string kOneEntryBook("\x01\x00\x04\x00Home\x03\x00\x31\x32\x33", 13);

TEST(AppLifecycle, FirstRunWritesTheProfileAtOnceAndAnEmptyBookAtExit)
{
    AppRun run;
    gui::CDtmfApp& app = run.Start();

    // Read while the program is still running, so these lines can only come from start-up and not
    // from the save at exit.
    const auto lines = run.ProfileLines();
    const std::vector<std::string> keys = {
        "Version",          "Send_Mark",      "Send_Blank",        "Send_Direct",     "Receive_Trig",
        "Receive_Cycle",    "Analize_Mode",   "Analize_SpaceTime", "Buffer_Loop",     "Hist_Great3Chr",
        "Voice_RegistTime", "Voice_RegistSw", "Voice_RegistMode",  "Voice_RegistMax", "Default_directory",
        "WindowSize1x",     "WindowSize1y",   "WindowSize2x",      "WindowSize2y"};
    // An assertion, not an expectation: the loop below indexes lines by the positions of keys and
    // would run past the end of a shorter profile.
    ASSERT_EQ(lines.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(lines[i].first, keys[i]);
    EXPECT_EQ(lines[0].second, "100");

    ASSERT_EQ(run.Messages().Shown().size(), 1u);
    const gui::BoxRequest& box = run.Messages().Shown()[0];
    EXPECT_EQ(
        box.text,
        QStringLiteral(
            "dtmflst.dt\nこのﾌｧｲﾙが見つかりません。\n正しいﾃﾞｨﾚｸﾄﾘとﾌｧｲﾙ名を確認して入力してください。"));
    EXPECT_EQ(box.caption, QStringLiteral("Sorvelintaka"));
    EXPECT_EQ(box.icon, gui::BoxIcon::kExclamation);
    EXPECT_EQ(box.owner, app.MainFrame());

    EXPECT_EQ(run.Frame().windowTitle(), QStringLiteral("Sorvelintaka - Dtmf"));
    EXPECT_TRUE(run.Frame().isVisible());
    EXPECT_EQ(run.Frame().frameGeometry(), QRect(40, 10, 585, 465));
    EXPECT_EQ(run.Frame().centralWidget(), app.View());

    // The command is sent directly because run.Exit() would also destroy the application, which
    // the next two checks still need.
    app.View()->OnCommand(gui::ID_APP_EXIT); // "終了"
    EXPECT_TRUE(app.IsShutDown());
    EXPECT_FALSE(run.Frame().isVisible());
    // An empty book is just a 16-bit count of zero. The length 2 must be given: a string built
    // from the literal alone would stop at the first zero byte and be empty.
    EXPECT_EQ(ScratchDir::Read(run.Book()), std::string("\x00\x00", 2));
    EXPECT_EQ(run.ProfileValues().at("Version"), "100");
}

TEST(AppLifecycle, TheBookOfTheStartupDirectoryIsShownAndWrittenBackAsItWas)
{
    AppRun run;
    ScratchDir::Write(run.Book(), kOneEntryBook);
    gui::CDtmfApp& app = run.Start();

    EXPECT_TRUE(run.Messages().Shown().empty());
    EXPECT_EQ(run.Frame().windowTitle(), QStringLiteral("Sorvelintaka - DTMFLST.DT"));
    ASSERT_EQ(app.View()->ListBox().GetCount(), 1);
    EXPECT_EQ(app.View()->ListBox().GetText(0), "Home");

    run.Exit();
    EXPECT_EQ(ScratchDir::Read(run.Book()), kOneEntryBook);
    EXPECT_TRUE(run.Messages().Shown().empty());
}

// Another directory has become current (the voice-record browser, a file dialog): the book
// still goes back to the file it came from, at exit and with Ctrl+S.
TEST(AppLifecycle, TheBookIsWrittenToTheStartupDirectoryWhereverTheCurrentDirectoryIs)
{
    AppRun run;
    ScratchDir::Write(run.Book(), kOneEntryBook);
    gui::CDtmfApp& app = run.Start();
    const std::filesystem::path elsewhere = run.Scratch().Path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    // Start() has made "start" the current directory, so the change has to come after it. From
    // here a bare file name would resolve into "elsewhere", which is what the exists() checks look
    // for.
    std::filesystem::current_path(elsewhere);

    app.Document().AddEntry(CDdata{"Work", "456"});
    app.View()->OnCommand(gui::ID_FILE_SAVE);
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "dtmflst.dt"));
    // The count becomes 2, the old entry follows unchanged, and the new one adds 2 + 4 + 2 + 3 =
    // 11 bytes, each text standing after its 16-bit length, low byte first. The digits are escaped
    // because a hex escape swallows any hex digits that follow it.
    const std::string withWork = std::string("\x02\x00", 2) + kOneEntryBook.substr(2) +
                                 std::string("\x04\x00Work\x03\x00\x34\x35\x36", 11);
    EXPECT_EQ(ScratchDir::Read(run.Book()), withWork);

    // A third entry makes the book differ from the one just saved, so the count of 3 below proves
    // that closing wrote the file again.
    app.Document().AddEntry(CDdata{"Late", "7"});
    // Set once more so that the check at exit does not depend on what the save did to the current
    // directory.
    std::filesystem::current_path(elsewhere);
    run.App().MainFrame()->close();
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "dtmflst.dt"));
    EXPECT_EQ(ScratchDir::Read(run.Book()).substr(0, 2), std::string("\x03\x00", 2));
    EXPECT_TRUE(run.Messages().Shown().empty());
}

TEST(AppLifecycle, AFailedSaveAtExitIsShownAndTheProgramStillEnds)
{
    AppRun run;
    ScratchDir::Write(run.Book(), kOneEntryBook);
    gui::CDtmfApp& app = run.Start();
    // The right edge moves to 100 + 600 = 700, away from the default 40 + 585 = 625, so the value
    // checked at the end must have been stored by this exit.
    AppRun::SetFrameRect(run.Frame(), QRect(100, 50, 600, 450));
    // The book's name now holds a directory the file cannot replace.
    std::filesystem::remove(run.Book());
    std::filesystem::create_directories(run.Book() / "in-the-way");

    run.Frame().close();
    EXPECT_TRUE(app.IsShutDown());
    EXPECT_FALSE(run.Frame().isVisible());
    // The book was readable at start-up and raised no message, so the single box here belongs to
    // the failed save.
    ASSERT_EQ(run.Messages().Shown().size(), 1u);
    const gui::BoxRequest& box = run.Messages().Shown()[0];
    EXPECT_EQ(box.caption, QStringLiteral("Sorvelintaka"));
    EXPECT_EQ(box.icon, gui::BoxIcon::kExclamation);
    EXPECT_TRUE(box.text.contains(QString::fromStdString(run.Book().string()))) << box.text.toStdString();
    EXPECT_EQ(run.ProfileValues().at("WindowSize2x"), "700"); // the settings were saved first
    EXPECT_TRUE(std::filesystem::exists(run.Book() / "in-the-way"));
}

TEST(AppLifecycle, DialogsMessageBoxesAndFileDialogsAreWhiteWithBlackText)
{
    AppRun run;
    run.Start();
    // These have no parent and are created after Start(), so their colours come from the
    // application and not from the main window.
    QDialog dialog;
    QMessageBox box;
    QFileDialog files;
    for (QWidget* w : std::initializer_list<QWidget*>{&dialog, &box, &files}) {
        w->ensurePolished(); // as when it is shown
        EXPECT_EQ(w->palette().color(QPalette::Active, QPalette::Window), QColor(Qt::white))
            << w->metaObject()->className();
        EXPECT_EQ(w->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::black))
            << w->metaObject()->className();
    }
    run.Exit();
}

// A window remembered off every screen (a monitor unplugged since) opens on one.
TEST(AppLifecycle, AWindowRememberedOffEveryScreenOpensOnOne)
{
    AppRun run;
    ScratchDir::Write(run.Book(), kOneEntryBook);
    // The corners give a size of 30585 - 30000 = 585 by 30465 - 30000 = 465, which must survive
    // although the position is replaced.
    run.WriteProfile("Version=100\nWindowSize1x=30000\nWindowSize1y=30000\nWindowSize2x=30585\nWindowSize2y=30465\n");
    run.Start();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(run.Frame().frameGeometry().topLeft())) << run.Frame().frameGeometry().x();
    EXPECT_EQ(run.Frame().frameGeometry().size(), QSize(585, 465));
    run.Exit();
}

// A save killed half-way left its new file: the next start removes it, and only it.
TEST(AppLifecycle, StartRemovesTheNewFilesOfAKilledSave)
{
    AppRun run;
    // Yields a process number that was real but is no longer running. The child leaves by _exit so
    // that it does not run the test process's exit handlers or flush its copied output buffers,
    // and waitpid reaps it, since an unreaped child still occupies its number.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string stale = ".sorvel-" + std::to_string(child) + "-3.tmp";
    ScratchDir::Write(run.Book(), kOneEntryBook);
    ScratchDir::Write(run.StartDir() / stale, "half a book");
    // This also creates the profile's directory, where the second stale file goes.
    run.WriteProfile("Version=100\n");
    ScratchDir::Write(run.Profile().parent_path() / stale, "half a profile");
    ScratchDir::Write(run.StartDir() / "mine.tmp", "someone's");
    run.Start();
    EXPECT_FALSE(std::filesystem::exists(run.StartDir() / stale));
    EXPECT_FALSE(std::filesystem::exists(run.Profile().parent_path() / stale));
    EXPECT_TRUE(std::filesystem::exists(run.StartDir() / "mine.tmp"));
    run.Exit();
}

struct RectCase {
    const char* name;
    std::function<void(gui::CMainFrame&)> act;
    QRect expected; // the outer rectangle stored and used by the next start
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const RectCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowRectangle : public ::testing::TestWithParam<RectCase> {};

TEST_P(WindowRectangle, IsStoredAtExitAndUsedByTheNextStart)
{
    // One AppRun serves both starts. Start() resets g_settings to its defaults, so the second
    // start can learn the rectangle only from the profile.
    AppRun run;
    run.Start();
    GetParam().act(run.Frame());
    // Delivers the pending resize, move and state events before the window closes.
    QApplication::processEvents();
    run.Exit();

    const QRect r = GetParam().expected;
    const auto values = run.ProfileValues();
    EXPECT_EQ(values.at("WindowSize1x"), std::to_string(r.x()));
    EXPECT_EQ(values.at("WindowSize1y"), std::to_string(r.y()));
    // The stored right and bottom are left plus width and top plus height, 100 + 600 = 700 for
    // kResized. QRect::right() would give 699.
    EXPECT_EQ(values.at("WindowSize2x"), std::to_string(r.x() + r.width()));
    EXPECT_EQ(values.at("WindowSize2y"), std::to_string(r.y() + r.height()));

    run.Start();
    EXPECT_EQ(run.Frame().frameGeometry(), r);
    run.Exit();
}

const QRect kResized(100, 50, 600, 450); // (100, 50)-(700, 500)

// A move by itself is not remembered: MovedOnly still expects the default rectangle, and
// ResizedThenMoved the one set by the resize, not (5, 6).
INSTANTIATE_TEST_SUITE_P(
    AppLifecycle, WindowRectangle,
    ::testing::Values(
        RectCase{"Resized", [](gui::CMainFrame& f) { AppRun::SetFrameRect(f, kResized); }, kResized},
        RectCase{"MovedOnly", [](gui::CMainFrame& f) { f.move(300, 200); }, QRect(40, 10, 585, 465)},
        RectCase{"ResizedThenMoved",
                 [](gui::CMainFrame& f) {
                     AppRun::SetFrameRect(f, kResized);
                     f.move(5, 6);
                 },
                 kResized},
        // The window manager shrinks a minimised window to its icon: the icon is not kept.
        RectCase{"Minimised",
                 [](gui::CMainFrame& f) {
                     AppRun::SetFrameRect(f, kResized);
                     f.showMinimized();
                     // Plays the window manager's part. If this were stored, the profile would
                     // hold 0, 560, 160, 584 instead of the corners of kResized.
                     AppRun::SetFrameRect(f, QRect(0, 560, 160, 24));
                 },
                 kResized},
        RectCase{"Maximised",
                 [](gui::CMainFrame& f) {
                     // Resizing first gives the window a normal rectangle that differs from both
                     // the default and the maximised one, so the result shows which was kept.
                     AppRun::SetFrameRect(f, kResized);
                     f.showMaximized();
                     QApplication::processEvents();
                 },
                 kResized}),
    [](const ::testing::TestParamInfo<RectCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvel::test
