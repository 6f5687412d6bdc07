// SPDX-License-Identifier: GPL-3.0-or-later
// The voice-record browser on a real X server over a small directory tree with a voice
// record selected: saved as screenshots/browser.png in the build tree for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <filesystem>

#include "res/DialogUnits.h"
#include "shell/ScratchDir.h"
#include "sound/CWaveIO.h"
#include "windows/browser/CVoiceBrowserDlg.h"

namespace sorvel::test {
namespace {

// The ASSERT macros return from the function they stand in, which must therefore return void; the
// caller carries on after a failure here.
void WriteWave(const std::filesystem::path& path, const std::string& comment)
{
    CWaveIO wave;
    wave.SetFormat(11025, 1, 8, nullptr);
    ASSERT_TRUE(wave.Allocate(1000));
    // In unsigned 8-bit samples 128 is the middle of the range, so this is silence. One channel of
    // one byte makes 1000 frames exactly 1000 bytes.
    std::fill_n(wave.Lock(), 1000, uint8_t{128});
    wave.m_comment = comment;
    ASSERT_TRUE(wave.SaveWave(path.string()));
}

TEST(BrowserScreenshot, WithAVoiceRecordSelected)
{
    ScratchDir scratch;
    const std::filesystem::path previous = std::filesystem::current_path();
    // Sorvelintaka 受信記録  24/03/05 09:12 ｺｰﾄﾞ:1590 (会社)
    WriteWave(scratch.Path() / "call-0305.wav", "Sorvelintaka \x8e\xf3\x90\x4d\x8b\x4c\x98\x5e  24/03/05 "
                                                "09:12 \xba\xb0\xc4\xde:1590 (\x89\xef\x8e\xd0)");
    WriteWave(scratch.Path() / "music.wav", "");
    WriteWave(scratch.Path() / "D0305001.$DM", "Sorvelintaka");
    std::filesystem::create_directory(scratch.Path() / "archive");
    std::filesystem::create_directory(scratch.Path() / "2024");
    // The dialog is given no path, so the tree has to be the working directory before it is made.
    std::filesystem::current_path(scratch.Path());
    {
        // The inner block destroys the dialog before the working directory is changed back.
        gui::CVoiceBrowserDlg dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* list = gui::FindControl<QListWidget>(&dialog, gui::CVoiceBrowserDlg::kFileListId);
        const auto found = list->findItems(QStringLiteral("call-0305.wav"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to
        // the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
        // Lets pending repaints happen, so that the picture shows the selected line and its
        // comment.
        QCoreApplication::processEvents();

        const QImage shot = dialog.grab().toImage();
        const QString dir = QStringLiteral(SORVEL_BUILD_DIR "/screenshots");
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(shot.save(dir + QStringLiteral("/browser.png")));
        // Checked after saving, so a wrong comment still leaves a picture to look at.
        EXPECT_TRUE(gui::FindControl<QLineEdit>(&dialog, gui::CVoiceBrowserDlg::kCommentId)
                        ->text()
                        .startsWith(QStringLiteral("Sorvelintaka 受信記録")));
    }
    std::filesystem::current_path(previous);
}

} // namespace
} // namespace sorvel::test
