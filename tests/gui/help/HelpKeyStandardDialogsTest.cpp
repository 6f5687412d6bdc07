// SPDX-License-Identifier: GPL-3.0-or-later
// F1 in Qt's own dialogs, a message box or a file dialog, opens the page of the window that
// owns them, and the contents for a box without an owner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <memory>

#include "common/MessageRecorder.h"
#include "windows/help/HelpKey.h"
#include "windows/help/HelpWindow.h"

namespace sorvel::gui {
namespace {

// The page the visible help window shows, without its directory; empty when none is open.
QString ShownHelpPage()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* help = qobject_cast<HelpWindow*>(widget);
        if (help != nullptr && help->isVisible())
            return QFileInfo(help->Browser()->source().toLocalFile()).completeBaseName();
    }
    return {};
}

struct StandardDialogCase {
    const char* name;
    bool fileDialog;
    bool owned;
    const char* page;
};

class StandardDialogHelpKey : public ::testing::TestWithParam<StandardDialogCase> {
  protected:
    // Windows with an owner go with it.
    void TearDown() override
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->parentWidget() == nullptr)
                windows << window;
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
    }
};

TEST_P(StandardDialogHelpKey, OpensThePageOfItsOwner)
{
    const StandardDialogCase& c = GetParam();
    test::MessageRecorder messages;
    AddHelpKeyToStandardDialogs();
    auto* owner = new QDialog;
    AddHelpKey(owner, QStringLiteral("settings"));
    owner->show();
    QWidget* parent = c.owned ? owner : nullptr;
    QDialog* dialog = nullptr;
    if (c.fileDialog) {
        auto* files = new QFileDialog(parent, QStringLiteral("開く"));
        files->setOption(QFileDialog::DontUseNativeDialog);
        dialog = files;
    } else {
        dialog = new QMessageBox(QMessageBox::Warning, QStringLiteral("エラー"), QStringLiteral("x"),
                                 QMessageBox::Ok, parent);
    }
    dialog->open();
    QApplication::setActiveWindow(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QWidget* target = dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, Qt::Key_F1);
    EXPECT_EQ(ShownHelpPage().toStdString(), c.page);
    EXPECT_TRUE(messages.Shown().empty()) << "the help pages were not found";
}

INSTANTIATE_TEST_SUITE_P(Dialogs, StandardDialogHelpKey,
                         ::testing::Values(StandardDialogCase{"MessageBox", false, true, "settings"},
                                           StandardDialogCase{"FileDialog", true, true, "settings"},
                                           StandardDialogCase{"MessageBoxWithoutOwner", false, false,
                                                              "index"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvel::gui
