// SPDX-License-Identifier: GPL-3.0-or-later
// The help window opens the page asked for, keeps to one window, and says so when the pages
// are missing instead of showing an empty window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <ostream>
#include <string>

#include "common/MessageRecorder.h"
#include "windows/help/HelpWindow.h"

namespace sorvel::gui {
namespace {

// Runs the help window and the search for its directory, mostly on small pages written to
// temporary directories, so that results do not hang on the wording of the real ones; the last two
// tests use the directory the program itself finds. The fixture writes three linked pages before
// each test and deletes every top-level widget after it. That clean-up matters because
// ShowHelpFrom reuses a window that is already open, and its history would carry over into the
// next test.
void WritePage(const QString& path, const QString& title, const QString& body = {})
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<html><head><title>%1</title></head><body>%2</body></html>")
                   .arg(title, body)
                   .toUtf8());
}

// The directory and the fragment both fall away: a source ending in settings.html#rx gives
// "settings.html". Tests that care about the anchor read the fragment themselves.
QString ShownFile(const HelpWindow* window)
{
    return QFileInfo(window->Browser()->source().toLocalFile()).fileName();
}

class HelpWindowTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        WritePage(m_dir.filePath("index.html"), "目次", "<a href=\"settings.html#rx\">設定</a>");
        WritePage(m_dir.filePath("usinghelp.html"), "ヘルプの使い方");
        WritePage(m_dir.filePath("settings.html"), "設定", "<p>top</p><a name=\"rx\"></a><p>受信</p>");
    }
    // The windows are opened without a parent, so nothing else here would delete them.
    void TearDown() override { qDeleteAll(QApplication::topLevelWidgets()); }

    // Removed with the fixture object, after TearDown, so the window is gone before its pages are.
    QTemporaryDir m_dir;
};

// page is the name as a caller passes it, with an optional "#anchor"; file and anchor are what the
// browser must show for it. An empty anchor means no fragment.
struct PageCase {
    const char* name;
    const char* page;
    const char* file;
    const char* anchor;
};

// GoogleTest finds this by argument type and uses it to print the parameter; otherwise it would
// dump the bytes of the struct, which are mere pointers.
void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << '"' << c.page << '"';
}

class HelpWindowPage : public HelpWindowTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(HelpWindowPage, ShowsThePageForTheName)
{
    const PageCase& c = GetParam();
    HelpWindow* window = ShowHelpFrom(nullptr, m_dir.path(), c.page);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ShownFile(window), c.file);
    EXPECT_EQ(window->Browser()->source().fragment(), c.anchor);
    EXPECT_TRUE(window->isVisible());
}

// The last three rows are names that match no page in the directory; each must fall back to the
// contents and still give a window.
INSTANTIATE_TEST_SUITE_P(
    Names, HelpWindowPage,
    ::testing::Values(PageCase{"Index", "index", "index.html", ""},
                      PageCase{"UsingHelp", "usinghelp", "usinghelp.html", ""},
                      PageCase{"Settings", "settings", "settings.html", ""},
                      PageCase{"SettingsAtAnAnchor", "settings#rx", "settings.html", "rx"},
                      PageCase{"NoSuchPageGivesTheContents", "nosuchpage", "index.html", ""},
                      // no path ever leaves the help directory
                      PageCase{"APathOutOfTheDirectoryGivesTheContents", "../index", "index.html", ""},
                      PageCase{"NoNameGivesTheContents", "", "index.html", ""}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// The second call must return the same window and change both its page and its title, which
// carries the title of the page.
TEST_F(HelpWindowTest, OneWindowShowsEveryRequest)
{
    HelpWindow* first = ShowHelpFrom(nullptr, m_dir.path(), "index");
    HelpWindow* second = ShowHelpFrom(nullptr, m_dir.path(), "usinghelp");
    EXPECT_EQ(first, second);
    EXPECT_EQ(ShownFile(second), "usinghelp.html");
    EXPECT_TRUE(second->windowTitle().contains("ヘルプの使い方"));
}

TEST_F(HelpWindowTest, ButtonsGoToContentsAndBackAgain)
{
    HelpWindow* window = ShowHelpFrom(nullptr, m_dir.path(), "settings");
    auto* contents = window->findChild<QPushButton*>("helpContents");
    auto* back = window->findChild<QPushButton*>("helpBack");
    auto* forward = window->findChild<QPushButton*>("helpForward");
    auto* usingHelp = window->findChild<QPushButton*>("helpUsingHelp");
    ASSERT_TRUE(contents && back && forward && usingHelp);
    // The window is new and has shown a single page, so there is nothing to go back to.
    EXPECT_FALSE(back->isEnabled());

    QTest::mouseClick(contents, Qt::LeftButton);
    EXPECT_EQ(ShownFile(window), "index.html");
    // A click on a disabled button does nothing, so the test stops here rather than blame the page
    // that is shown next. The history runs settings, index, back to settings, forward to index.
    ASSERT_TRUE(back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(ShownFile(window), "settings.html");
    ASSERT_TRUE(forward->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
    EXPECT_EQ(ShownFile(window), "index.html");
    QTest::mouseClick(usingHelp, Qt::LeftButton);
    EXPECT_EQ(ShownFile(window), "usinghelp.html");
}

TEST_F(HelpWindowTest, MissingPagesGiveAMessageAndNoWindow)
{
    QTemporaryDir empty;
    // No directory at all, a directory without pages, and a path that does not exist.
    for (const QString& directory : {QString(), empty.path(), empty.filePath("gone")}) {
        // A new recorder for each directory, so that exactly one message is counted each time.
        test::MessageRecorder boxes;
        EXPECT_EQ(ShowHelpFrom(nullptr, directory, "index"), nullptr) << directory.toStdString();
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_TRUE(boxes.Shown()[0].text.contains("ヘルプ"));
        EXPECT_EQ(boxes.Shown()[0].caption, "エラー");
    }
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TEST(HelpDirectoryTest, FoundInstalledOrInTheBuildTree)
{
    QTemporaryDir root;
    const QString installedBin = root.filePath("usr/bin");
    const QString buildTree = root.filePath("build");
    const QString bare = root.filePath("bare");
    // The directories come first, because opening a file for writing does not create them.
    for (const QString& dir :
         {installedBin, root.filePath("usr/share/sorvel/help"), buildTree + "/share/sorvel/help", bare})
        ASSERT_TRUE(QDir().mkpath(dir));
    WritePage(root.filePath("usr/share/sorvel/help/index.html"), "目次");
    WritePage(buildTree + "/share/sorvel/help/index.html", "目次");

    // An installed program finds the pages beside its own directory, from usr/bin to usr/share; in
    // the build tree they lie below it. The bare directory has neither, and the answer is an empty
    // string.
    EXPECT_EQ(HelpDirectoryFor(installedBin), root.filePath("usr/share/sorvel/help"));
    EXPECT_EQ(HelpDirectoryFor(buildTree), buildTree + "/share/sorvel/help");
    EXPECT_EQ(HelpDirectoryFor(bare), QString());
}

TEST(HelpDirectoryTest, TheBuiltProgramFindsTheCopiedPages)
{
    // Test binaries sit beside the program at the top of the build tree.
    const QString directory = HelpDirectory();
    ASSERT_FALSE(directory.isEmpty());
    // Canonical paths, so that links or ".." in either spelling do not make the same directory
    // look different.
    EXPECT_EQ(QDir(directory).canonicalPath(), QDir(SORVEL_BUILD_DIR "/share/sorvel/help").canonicalPath());
}

TEST(HelpDirectoryTest, PrintedOnlyWhenAsked)
{
    // The variable may be set in the environment the tests were started from.
    qunsetenv("SORVEL_PRINT_HELP_DIR");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(PrintHelpDirectoryIfAsked());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    qputenv("SORVEL_PRINT_HELP_DIR", "1");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(PrintHelpDirectoryIfAsked());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), HelpDirectory().toStdString() + "\n");
    // The environment belongs to the whole process, so a value left behind would reach later
    // tests.
    qunsetenv("SORVEL_PRINT_HELP_DIR");
}

} // namespace
} // namespace sorvel::gui
