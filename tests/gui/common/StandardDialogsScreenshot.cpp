// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own dialogs as the program shows them, with Qt's Japanese translations, on a real X
// server: the open dialog for wave files and a short error box, saved as
// screenshots/file-dialog.png and screenshots/message-box.png in the build tree for a person
// to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "common/FileDialog.h"
#include "common/MessageBox.h"
#include "common/QtTranslations.h"

namespace sorvel::gui {
namespace {

const QString kDir = QStringLiteral(SORVEL_BUILD_DIR "/screenshots");

// Grabs the modal dialog of type T once it is exposed, saved under `name`, then closes it.
template <typename T> void GrabWhenUp(QTimer& timer, const QString& name, bool& saved)
{
    QObject::connect(&timer, &QTimer::timeout, [&timer, name, &saved] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        timer.stop();
        saved = QTest::qWaitForWindowExposed(dialog) &&
                dialog->grab().toImage().save(kDir + QLatin1Char('/') + name);
        dialog->reject();
    });
    timer.start(20);
}

TEST(StandardDialogs, Screenshot)
{
    ASSERT_TRUE(LoadQtTranslations());
    ASSERT_TRUE(QDir().mkpath(kDir));

    bool fileSaved = false;
    QTimer fileTimer;
    GrabWhenUp<QFileDialog>(fileTimer, QStringLiteral("file-dialog.png"), fileSaved);
    FileDialog::Ask(FileDialogRequest{nullptr, FileDialogKind::kOpen, QStringLiteral("開く"),
                                      QStringLiteral("Wave Files(*.WAV)|*.wav|All Files(*.*)|*.*|"),
                                      QStringLiteral(SORVEL_BUILD_DIR), QString()});
    EXPECT_TRUE(fileSaved);

    bool boxSaved = false;
    QTimer boxTimer;
    GrabWhenUp<QMessageBox>(boxTimer, QStringLiteral("message-box.png"), boxSaved);
    MessageBox::Show(nullptr, QStringLiteral("録音できません。"), QStringLiteral("エラー"),
                     BoxIcon::kExclamation, BoxButtons::kOkCancel);
    EXPECT_TRUE(boxSaved);
}

} // namespace
} // namespace sorvel::gui
