// SPDX-License-Identifier: GPL-3.0-or-later
// Closing the window for a signal or the logout: open dialogs and boxes do not hold it up,
// and the three signals reach the event loop.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <csignal>

#include "common/MessageBox.h"
#include "shell/ShutdownSignals.h"
#include "shell/WindowCloser.h"

namespace sorvel::gui {
namespace {

constexpr int kWaitMs = 5000;

// A window that shows a message box while it closes, as a shutdown may.
class BoxOnClose : public QWidget {
  public:
    bool closed = false;
    BoxAnswer answer = BoxAnswer::kOk;

  protected:
    void closeEvent(QCloseEvent* event) override
    {
        answer = MessageBox::Show(this, QStringLiteral("ファイル削除失敗"), QStringLiteral("Sorvelintaka"));
        closed = true;
        event->accept();
    }
};

TEST(WindowCloser, DismissesTheOpenBoxThenClosesAndDismissesTheBoxesOfTheClosing)
{
    BoxOnClose window;
    window.show();
    WindowCloser closer(window);
    bool boxReturned = false;
    BoxAnswer first = BoxAnswer::kOk;
    // A command is waiting in its box (a real modal one) when the request comes.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(100, [&] { closer.Request(); });
        first = MessageBox::Show(&window, QStringLiteral("登録できません"), QStringLiteral("エラー"));
        boxReturned = true;
        EXPECT_FALSE(window.closed) << "closed while the command's box was still open";
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.closed && !window.isVisible(); }, kWaitMs));
    EXPECT_TRUE(boxReturned);
    EXPECT_EQ(first, BoxAnswer::kCancel);
    EXPECT_EQ(window.answer, BoxAnswer::kCancel);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(WindowCloser, ADialogOfTheUsersIsRejected)
{
    QWidget window;
    window.show();
    WindowCloser closer(window);
    int result = -1;
    QTimer::singleShot(0, [&] {
        QDialog dialog(&window);
        QTimer::singleShot(50, [&] { closer.Request(); });
        result = dialog.exec();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, kWaitMs));
    EXPECT_EQ(result, QDialog::Rejected);
}

class SignalCase : public ::testing::TestWithParam<int> {};

TEST_P(SignalCase, ReachesTheEventLoop)
{
    ShutdownSignals shutdown;
    std::vector<int> received;
    QObject::connect(&shutdown, &ShutdownSignals::Received, [&](int n) { received.push_back(n); });
    ASSERT_EQ(::raise(GetParam()), 0); // handled: the test process goes on
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, kWaitMs));
    EXPECT_EQ(received, std::vector<int>{GetParam()});
}

INSTANTIATE_TEST_SUITE_P(WindowCloser, SignalCase, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM  ? "SIGTERM"
                                                : info.param == SIGINT ? "SIGINT"
                                                                       : "SIGHUP");
                         });

} // namespace
} // namespace sorvel::gui
