// SPDX-License-Identifier: GPL-3.0-or-later
// Profile values outside the settings dialog's ranges: the engine works with the nearest
// limit, and the settings record keeps what the user wrote.

#include <gtest/gtest.h>

#include <string>

#include "engine/EngineFlags.h"
#include "engine/EngineRig.h"
#include "engine/TestSignal.h"
#include "shell/SettingRanges.h"

namespace sorvel {
namespace {

using test::EngineRig;
using test::TestSignal;

// Checks how out-of-range profile values are handled. Each row picks one Settings field through a
// pointer to member, with the value written and the value expected in use. The parameterised test
// starts an engine on the written value and compares its whole working copy with one built from
// the limit, then looks at the record. Separate tests check the range table itself and the effect
// of two bad values on a running reception.
struct OutOfRange {
    const char* name;
    int16_t Settings::*setting;
    int16_t written; // in the profile
    int16_t used;    // what the engine works with
};

class ProfileOutOfRange : public ::testing::TestWithParam<OutOfRange> {};

TEST_P(ProfileOutOfRange, IsUsedAtTheNearestLimitAndKeptInTheRecord)
{
    const OutOfRange& c = GetParam();
    Settings written;
    written.*c.setting = c.written;
    Settings limit;
    // Both Settings start from the same defaults and differ in this one field, so comparing whole
    // working copies also shows that no other field was moved.
    limit.*c.setting = c.used;
    EngineRig rig(written);
    EXPECT_EQ(rig.engine->WorkingCopy(), WorkingSettings::FromSettings(limit));
    EXPECT_EQ(g_settings.*c.setting, c.written);
}

// The nearest limit is not always 0: Send_Direct -5 becomes 100 and Send_Mark 0 becomes 50. The
// cycleAtItsLimit row holds the other side of the rule, as 60 is in range and must stay 60.
INSTANTIATE_TEST_SUITE_P(
    Values, ProfileOutOfRange,
    ::testing::Values(OutOfRange{"triggerBelow", &Settings::Receive_Trig, -1, 0},
                      OutOfRange{"triggerAbove", &Settings::Receive_Trig, 7, 6},
                      OutOfRange{"cycleHuge", &Settings::Receive_Cycle, 32767, 60},
                      OutOfRange{"cycleZero", &Settings::Receive_Cycle, 0, 1},
                      OutOfRange{"cycleNegative", &Settings::Receive_Cycle, -100, 1},
                      OutOfRange{"cycleAtItsLimit", &Settings::Receive_Cycle, 60, 60},
                      OutOfRange{"markZero", &Settings::Send_Mark, 0, 50},
                      OutOfRange{"markHuge", &Settings::Send_Mark, 32767, 500},
                      OutOfRange{"blankAbove", &Settings::Send_Blank, 600, 500},
                      OutOfRange{"directNegative", &Settings::Send_Direct, -5, 100},
                      OutOfRange{"blankTimeZero", &Settings::Analize_SpaceTime, 0, 1},
                      OutOfRange{"blankTimeNegative", &Settings::Analize_SpaceTime, -1, 1},
                      OutOfRange{"blankTimeAbove", &Settings::Analize_SpaceTime, 61, 60},
                      OutOfRange{"recordTimeAbove", &Settings::Voice_RegistTime, 21, 20},
                      OutOfRange{"recordTimeNegative", &Settings::Voice_RegistTime, -32768, 1},
                      OutOfRange{"recordCountZero", &Settings::Voice_RegistMax, 0, 1},
                      OutOfRange{"recordCountAbove", &Settings::Voice_RegistMax, 1000, 999}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileOutOfRange, EveryLimitIsItselfInRange)
{
    for (const SettingRange& range : kSettingRanges) {
        EXPECT_LE(range.low, range.high);
        // A fresh default record for each range, so a value set for one field cannot affect the
        // check of the next.
        Settings s;
        s.*range.setting = range.low;
        EXPECT_EQ(WithinDialogRanges(s), s);
        s.*range.setting = range.high;
        EXPECT_EQ(WithinDialogRanges(s), s);
    }
}

// The faults themselves: a trigger below level 0 that let no sound through, and a cycle
// whose ring took most of a gigabyte.
TEST(ProfileOutOfRange, ATriggerBelowZeroStillReceives)
{
    Settings s;
    s.Receive_Trig = -1;
    EngineRig rig(s);
    rig.sim.SetInputSignal(TestSignal().Silence(300).Code("123").Samples());
    rig.engine->StartReceive();
    // The signal lasts 300 ms plus three keys of 200 ms each, 900 ms in all, so 3000 ms leaves
    // ample time. On failure the code received so far is printed.
    EXPECT_TRUE(rig.RunUntil([&] { return rig.engine->Code() == "123"; }, 3000)) << rig.engine->Code();
}

TEST(ProfileOutOfRange, AHugeCycleTakesTheRingOfTheLongestOne)
{
    Settings s;
    s.Receive_Cycle = 32767;
    EngineRig rig(s);
    rig.engine->StartReceive();
    // Must hold before the next line, which dereferences the recording buffer that exists only
    // once reception has started.
    ASSERT_EQ(rig.engine->Mode(), MODE_RECEIVE);
    // The cycle limit of 60 plus 90 gives a ring of 150 seconds, where 32767 used as written would
    // ask for 32857.
    EXPECT_EQ(rig.engine->State().m_pRecWave->FrameCount(), (60u + 90u) * kSampleRate);
}

} // namespace
} // namespace sorvel
