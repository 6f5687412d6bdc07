// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "detect/DigitCodeAssembler.h"

namespace sorvel {
namespace {

// Checks how digits are joined into codes by the gap between one digit's end and the next one's
// start, with all times in one running count. Digits go in by rising time, and a finished code
// comes out through the callback when a late enough digit is added, when time is advanced far
// enough, or at End.
DigitEvent Digit(char symbol, uint64_t start, uint64_t end)
{
    return {symbol, start, end, -10.0f, -10.0f};
}

class DigitCodeAssemblerTest : public ::testing::Test {
  protected:
    std::vector<AssembledCode> codes;
    // Members are built in order and destroyed in reverse, so codes exists before this callback
    // can run and outlives it.
    DigitCodeAssembler assembler{1000, [this](const AssembledCode& c) { codes.push_back(c); }};
};

TEST_F(DigitCodeAssemblerTest, APauseOfTheBlankTimeEndsACode)
{
    assembler.Add(Digit('1', 100, 200));
    assembler.Add(Digit('2', 300, 400));
    assembler.Add(Digit('3', 1399, 1500)); // 999 after: same code
    ASSERT_TRUE(codes.empty());
    assembler.Add(Digit('4', 2500, 2600)); // 1000 after: a new code
    // Adding '4' itself hands over the code before it; '4' stays open until End.
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].code, "123");
    EXPECT_EQ(codes[0].start, 100u);
    EXPECT_EQ(codes[0].end, 1500u);
    EXPECT_EQ(codes[0].digits.size(), 3u);
    assembler.End();
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[1].code, "4");
    EXPECT_EQ(codes[1].start, 2500u);
}

TEST_F(DigitCodeAssemblerTest, HandsOverOnceTheBlankTimeHasPassed)
{
    assembler.Add(Digit('7', 0, 100));
    // 1099 - 100 = 999, one short of the blank time; 1100 reaches it exactly.
    assembler.AdvanceTo(1099);
    EXPECT_TRUE(codes.empty());
    assembler.AdvanceTo(1100);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].code, "7");
    assembler.AdvanceTo(5000); // nothing more to hand over
    assembler.End();
    EXPECT_EQ(codes.size(), 1u);
}

TEST_F(DigitCodeAssemblerTest, NothingAddedGivesNoCode)
{
    assembler.AdvanceTo(100000);
    assembler.End();
    EXPECT_TRUE(codes.empty());
}

TEST(DigitCodeAssemblerBlankTest, ZeroBlankMakesEveryDigitACode)
{
    std::vector<std::string> codes;
    DigitCodeAssembler assembler(0, [&](const AssembledCode& c) { codes.push_back(c.code); });
    assembler.Add(Digit('1', 0, 10));
    // Starts where '1' ends: a pause of 0 already equals the blank time, so it splits.
    assembler.Add(Digit('2', 10, 20));
    assembler.End();
    EXPECT_EQ(codes, (std::vector<std::string>{"1", "2"}));
}

} // namespace
} // namespace sorvel
