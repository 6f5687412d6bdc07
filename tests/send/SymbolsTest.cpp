// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "send/Symbols.h"

namespace sorvel {
namespace {

// Pins the mapping between dial characters and table indices in both directions. Indices run row
// by row over a four-column keypad, so '9' in row 2, column 2 is 2 * 4 + 2 = 10; the pause follows
// the digits at 16, and other characters give -1.
TEST(SymbolIndex, KeypadOrderAndPause)
{
    const struct {
        char ch;
        int16_t index;
    } cases[] = {
        {'1', 0},  {'3', 2},  {'A', 3},  {'5', 5},  {'9', 10}, {'*', 12}, {'0', 13}, {'#', 14},  {'D', 15},
        {'_', 16}, {' ', -1}, {'-', -1}, {'a', -1}, {'d', -1}, {'E', -1}, {'+', -1}, {'\0', -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SymbolIndex(c.ch), c.index) << "char " << int(c.ch);
}

TEST(SymbolIndex, EveryHighByteIsNoSymbol)
{
    // The counter is an int because a char could not run past 0xFF to end the loop.
    for (int b = 0x80; b <= 0xFF; ++b)
        EXPECT_EQ(SymbolIndex(static_cast<char>(b)), -1) << b;
}

TEST(SymbolChar, DigitsOnly)
{
    EXPECT_EQ(SymbolChar(13), '0');
    EXPECT_EQ(SymbolChar(0), '1');
    EXPECT_EQ(SymbolChar(15), 'D');
    EXPECT_EQ(SymbolChar(16), '\0');
    EXPECT_EQ(SymbolChar(-1), '\0');
    // The pause is left out: it has an index but SymbolChar gives '\0' for it.
    for (int i = 0; i < kDigitCount; ++i)
        EXPECT_EQ(SymbolIndex(SymbolChar(i)), i);
}

} // namespace
} // namespace sorvel
