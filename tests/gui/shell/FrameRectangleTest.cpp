// SPDX-License-Identifier: GPL-3.0-or-later
// Which rectangle of the main window is remembered, and how it sits in the four settings.
#include <gtest/gtest.h>

#include "shell/FrameRectangle.h"

namespace sorvel::gui {
namespace {

TEST(FrameRectangle, TheSettingsHoldLeftTopRightBottom)
{
    Settings s;
    EXPECT_EQ(RememberedFrameRect(s), QRect(40, 10, 585, 465)); // the defaults
    StoreFrameRect(s, QRect(100, 50, 600, 450));
    EXPECT_EQ(s.WindowSize1x, 100);
    EXPECT_EQ(s.WindowSize1y, 50);
    EXPECT_EQ(s.WindowSize2x, 700);
    EXPECT_EQ(s.WindowSize2y, 500);
    EXPECT_EQ(RememberedFrameRect(s), QRect(100, 50, 600, 450));
}

TEST(FrameRectangle, CoordinatesBeyondSixteenBitsAreHeldAtTheLimit)
{
    Settings s;
    StoreFrameRect(s, QRect(-40000, 32000, 1000, 1000));
    EXPECT_EQ(s.WindowSize1x, -32768);
    EXPECT_EQ(s.WindowSize1y, 32000);
    EXPECT_EQ(s.WindowSize2x, -32768);
    EXPECT_EQ(s.WindowSize2y, 32767);
}

struct StoreCase {
    const char* name;
    Qt::WindowStates states;
    FrameGeometries geometries;
    QRect expected;
};

void PrintTo(const StoreCase& c, std::ostream* os)
{
    *os << c.name;
}

class RectangleToStoreCases : public ::testing::TestWithParam<StoreCase> {};

TEST_P(RectangleToStoreCases, IsTheOneTheUserWouldRestore)
{
    EXPECT_EQ(RectangleToStore(GetParam().states, GetParam().geometries), GetParam().expected);
}

const QRect kNormal(100, 50, 600, 450);
const QRect kNormalClient(104, 74, 592, 422); // inside a frame of 4, 24, 4, 4
const QMargins kMargins(4, 24, 4, 4);
const QRect kIcon(0, 560, 160, 24);
const QRect kScreen(0, 0, 1280, 1024);

INSTANTIATE_TEST_SUITE_P(
    FrameRectangle, RectangleToStoreCases,
    ::testing::Values(
        StoreCase{"Normal", Qt::WindowNoState, {kNormal, kNormalClient, kMargins, kNormal}, kNormal},
        StoreCase{"Minimised", Qt::WindowMinimized, {kIcon, kIcon, kMargins, kNormal}, kNormal},
        StoreCase{"Maximised", Qt::WindowMaximized, {kScreen, kNormalClient, kMargins, kScreen}, kNormal},
        StoreCase{"FullScreen", Qt::WindowFullScreen, {kScreen, kNormalClient, kMargins, kNormal}, kNormal},
        StoreCase{"MinimisedFromMaximised",
                  Qt::WindowMinimized | Qt::WindowMaximized,
                  {kIcon, kNormalClient, kMargins, kScreen},
                  kNormal},
        StoreCase{"MaximisedWithoutKnownRestore",
                  Qt::WindowMaximized,
                  {kScreen, QRect(), kMargins, kNormal},
                  kNormal},
        StoreCase{
            "NothingKnownButTheFrame", Qt::WindowMinimized, {kIcon, QRect(), QMargins(), QRect()}, kIcon}),
    [](const ::testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvel::gui
