// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's timers on a Qt event loop: ticks reach the handler with their own id, a
// killed timer goes quiet and a restarted one takes its new period.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <vector>

#include "qtaudio/QtApplication.h"
#include "qtengine/QtTimerService.h"

namespace sorvel {
namespace {

const ::testing::Environment* const g_app =
    ::testing::AddGlobalTestEnvironment(new test::QtApplication("qtengine_tests"));

constexpr int kWaitMs = 5000; // far beyond any period below

int Count(const std::vector<int>& ticks, int id)
{
    return static_cast<int>(std::count(ticks.begin(), ticks.end(), id));
}

TEST(QtTimerService, TicksCarryTheirIdUntilTheTimerIsKilled)
{
    QtTimerService timers;
    std::vector<int> ticks;
    timers.SetTickHandler([&](int id) {
        ticks.push_back(id);
        if (id == 500 && Count(ticks, 500) == 3)
            timers.KillTimer(500); // as the engine stops a tick timer from inside its tick
    });
    timers.StartTimer(500, 5);
    timers.StartTimer(1, 20);
    EXPECT_TRUE(timers.IsRunning(500));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(ticks, 1) >= 2; }, kWaitMs));
    EXPECT_EQ(Count(ticks, 500), 3);
    EXPECT_FALSE(timers.IsRunning(500));
    EXPECT_TRUE(timers.IsRunning(1));
    timers.KillTimer(1);
    timers.KillTimer(77); // never started: nothing happens
    EXPECT_FALSE(timers.IsRunning(1));
}

TEST(QtTimerService, StartingARunningTimerRestartsItWithTheNewPeriod)
{
    QtTimerService timers;
    int ticks = 0;
    timers.SetTickHandler([&](int) { ++ticks; });
    timers.StartTimer(501, 60000);
    timers.StartTimer(501, 5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, kWaitMs));
}

} // namespace
} // namespace sorvel
