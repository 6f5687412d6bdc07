// SPDX-License-Identifier: GPL-3.0-or-later
// The real message box, answered from a timer once it is up: a short text does not make it
// narrower than its caption needs in a title bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

#include "common/MessageBox.h"

namespace sorvel::gui {
namespace {

// Room a title bar takes beside its caption: at least a close button and the frame.
constexpr int kLeastTitleBarExtraPx = 60;

struct CaptionCase {
    const char* name;
    const char16_t* caption;
    const char16_t* text;
};

class MessageBoxWidth : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(MessageBoxWidth, HoldsTheCaption)
{
    const QString caption = QString::fromUtf16(GetParam().caption);
    int shownWidth = -1;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            box && box->isVisible()) {
            shownWidth = box->width();
            box->reject();
        }
    });
    answer.start(10);
    EXPECT_EQ(MessageBox::Show(nullptr, QString::fromUtf16(GetParam().text), caption), BoxAnswer::kCancel);
    const int captionPx =
        QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caption);
    EXPECT_GE(shownWidth, captionPx + kLeastTitleBarExtraPx);
}

INSTANTIATE_TEST_SUITE_P(Captions, MessageBoxWidth,
                         ::testing::Values(CaptionCase{"Error", u"エラー", u"x"},
                                           CaptionCase{"ApplicationTitle", u"Sorvelintaka", u"OK"},
                                           CaptionCase{"LongCaption", u"Sorvelintaka - dtmflst.dt の読み込み",
                                                       u"!"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvel::gui
