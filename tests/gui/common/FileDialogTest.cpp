// SPDX-License-Identifier: GPL-3.0-or-later
// The program's filter strings become Qt's, and tests can answer file dialogs.
#include <gtest/gtest.h>

#include "common/FileDialog.h"

namespace sorvel::gui {
namespace {

// Checks FileDialog without opening a dialog: QtFilter is called directly on bar-separated pairs
// of name and pattern, and Ask is answered by a function that the second test installs and takes
// away again.
TEST(FileDialog, ConvertsTheProgramsFilters)
{
    // The pattern in the name's parentheses gives way to the one after the bar, so *.WAV comes out
    // as *.wav.
    EXPECT_EQ(FileDialog::QtFilter(QStringLiteral("Wave Files(*.WAV)|*.wav|All Files(*.*)|*.*|")),
              QStringLiteral("Wave Files (*.wav);;All Files (*.*)"));
    EXPECT_EQ(FileDialog::QtFilter(QStringLiteral("すべてのﾌｧｲﾙ (*.*)|*.*|")), QStringLiteral("すべてのﾌｧｲﾙ (*.*)"));
    EXPECT_EQ(FileDialog::QtFilter(QString()), QString());
}

TEST(FileDialog, ResponderAnswersInsteadOfADialog)
{
    FileDialogRequest seen{};
    FileDialog::SetResponder([&](const FileDialogRequest& r) {
        seen = r;
        return QStringLiteral("/tmp/a.wav");
    });
    const QString path = FileDialog::Ask({nullptr, FileDialogKind::kSave, QStringLiteral("t"), QString(),
                                          QStringLiteral("/tmp"), QStringLiteral("a.wav")});
    // The lambda refers to the local `seen`, so it must not stay installed once this test returns.
    FileDialog::SetResponder({});
    EXPECT_EQ(path, QStringLiteral("/tmp/a.wav"));
    EXPECT_EQ(seen.kind, FileDialogKind::kSave);
    EXPECT_EQ(seen.initialName, QStringLiteral("a.wav"));
}

} // namespace
} // namespace sorvel::gui
