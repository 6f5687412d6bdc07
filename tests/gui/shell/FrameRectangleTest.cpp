// SPDX-License-Identifier: GPL-3.0-or-later
// Which rectangle of the main window is remembered, and how it sits in the four settings.
#include <gtest/gtest.h>

#include "shell/FrameRectangle.h"

namespace sorvel::gui {
namespace {

// Checks the rectangle arithmetic on plain values, with no window or real screen involved.
// StoreFrameRect and RememberedFrameRect convert between a QRect and the four settings,
// OnVisibleScreen adjusts a remembered rectangle to the screens it is given, and RectangleToStore
// picks the rectangle worth keeping from the window state and several known geometries. The last
// two are driven by tables of named cases, so a new situation is added as a row.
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

struct ScreenCase {
    const char* name;
    QRect remembered;
    QList<QRect> screens;
    QRect placed;
};

class FrameOnScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(FrameOnScreen, OpensWhereItsCaptionCanBeReached)
{
    // Only the rectangle and the list of screens go in, so layouts the test machine does not have
    // can be tried.
    EXPECT_EQ(OnVisibleScreen(GetParam().remembered, GetParam().screens), GetParam().placed);
}

const QRect kScreen(0, 0, 1280, 1024);
// Starts where kScreen ends, so a window at x = 1500 is visible only when this screen is in the
// list.
const QRect kRightScreen(1280, 0, 1920, 1080);

// A rectangle whose caption is out of reach moves to (40, 10) and keeps its size; one larger than
// the screen is cut to it. NoSize has its corners swapped, giving a width of 100 - 700 + 1 = -599,
// so it gets the default 585 by 465 at its own position. With no screens there is nothing to judge
// by and the rectangle comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameOnScreen,
    ::testing::Values(ScreenCase{"OnTheScreen", QRect(100, 50, 600, 450), {kScreen}, QRect(100, 50, 600, 450)},
                      ScreenCase{"FarOffEveryScreen", QRect(30000, 30000, 585, 465), {kScreen},
                                 QRect(40, 10, 585, 465)},
                      // The monitor it was on is gone: the primary one takes it.
                      ScreenCase{"OnAScreenUnplugged", QRect(1500, 100, 600, 450), {kScreen},
                                 QRect(40, 10, 600, 450)},
                      ScreenCase{"OnTheSecondScreen", QRect(1500, 100, 600, 450), {kScreen, kRightScreen},
                                 QRect(1500, 100, 600, 450)},
                      // Hanging off the bottom with the caption still there: left alone.
                      ScreenCase{"MostlyBelowTheScreen", QRect(100, 900, 600, 450), {kScreen},
                                 QRect(100, 900, 600, 450)},
                      ScreenCase{"CaptionAboveTheScreen", QRect(100, -30, 600, 450), {kScreen},
                                 QRect(40, 10, 600, 450)},
                      ScreenCase{"LargerThanTheScreen", QRect(0, 0, 5000, 4000), {kScreen}, kScreen},
                      ScreenCase{"NoSize", QRect(QPoint(700, 500), QPoint(100, 50)), {kScreen},
                                 QRect(700, 500, 585, 465)},
                      ScreenCase{"NoScreens", QRect(30000, 30000, 585, 465), {}, QRect(30000, 30000, 585, 465)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameRectangle, CoordinatesBeyondSixteenBitsAreHeldAtTheLimit)
{
    Settings s;
    // The edges are limited one by one: left -40000 and right -39000 both become -32768, top 32000
    // fits, and bottom 33000 becomes 32767. Plain truncation to 16 bits would turn -40000 into
    // 25536.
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
// In the order left, top, right, bottom. Added to kNormalClient they give kNormal: 104 - 4 = 100,
// 74 - 24 = 50, 592 + 8 = 600 and 422 + 28 = 450.
const QMargins kMargins(4, 24, 4, 4);
const QRect kIcon(0, 560, 160, 24);

// For a maximised or full-screen window the client rectangle grown by the margins wins, even when
// the last rectangle is kScreen. If it is empty, or is itself the icon, the last rectangle is
// used, and the current frame is the final resort.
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
