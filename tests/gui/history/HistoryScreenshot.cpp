// SPDX-License-Identifier: GPL-3.0-or-later
// The history window on a real X server with a few entries, one with a kept voice record and
// one saved, a line selected: saved as screenshots/history.png in the build tree for a person
// to look at.
#include <QDir>

#include "history/HistoryFixture.h"

namespace sorvel::test {
namespace {

TEST_F(HistoryWindowTest, Screenshot)
{
    AddEntry(Utc(2024, 3, 5, 9, 7, 2), "0123456789", "\x8e\xa9\x91\xee");                // 自宅
    AddRecordedEntry(Utc(2024, 3, 5, 9, 12, 40), "1590", 0).m_name = "\x89\xef\x8e\xd0"; // 会社
    CRecHist& saved = AddRecordedEntry(Utc(2024, 3, 5, 10, 1, 15), "*#0D", 1);
    saved.m_saved = 1;
    saved.m_name = "\xc3\xbd\xc4"; // ﾃｽﾄ
    AddEntry(Utc(2024, 3, 6, 18, 30, 0), "1234567890123456789012345");
    AddEntry(Utc(2024, 12, 24, 23, 59, 59), "ABCD", "Long name of a code-book entry");
    Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Select(1);
    QCoreApplication::processEvents();

    const QImage shot = window->grab().toImage();
    const QString dir = QStringLiteral(SORVEL_BUILD_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(shot.save(dir + QStringLiteral("/history.png")));
    EXPECT_TRUE(Button(gui::CHistoryDlg::kPlayId)->isEnabled());
}

} // namespace
} // namespace sorvel::test
