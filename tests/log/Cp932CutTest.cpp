// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "log/Cp932Cut.h"

namespace sorvel {
namespace {

// Checks that CutCp932 shortens a byte string to a limit without leaving a lone lead byte at its
// end. Each row gives a text, a limit in bytes and the exact result, and one parameterized test
// runs them all. A separate test pins the edges of the lead byte ranges that IsCp932LeadByte
// accepts.
struct CutCase {
    const char* name;
    std::string text;
    std::size_t max;
    std::string expected;
};

class CutCp932Cases : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutCp932Cases, NeverEndsInHalfACharacter)
{
    EXPECT_EQ(CutCp932(GetParam().text, GetParam().max), GetParam().expected);
}

// Cutting AB 82 A0 at 3 would strand the lead 82, so AB is left. In 82 81 A cut at 2, the 81 is a
// trail byte although its value lies in the lead range; judging the last byte alone would wrongly
// split off a whole character.
INSTANTIATE_TEST_SUITE_P(Texts, CutCp932Cases,
                         ::testing::Values(CutCase{"asciiCut", "123456789012345678", 14, "12345678901234"},
                                           CutCase{"shortKept", "12", 14, "12"},
                                           CutCase{"pairFitsExactly", "A\x82\xa0", 3, "A\x82\xa0"},
                                           CutCase{"pairAcrossLimitDropped", "AB\x82\xa0", 3, "AB"},
                                           CutCase{"secondRangeLeadDropped", "AB\xe0\x40", 3, "AB"},
                                           CutCase{"trailByteLooksLikeLead",
                                                   "\x82\x81"
                                                   "A",
                                                   2, "\x82\x81"},
                                           CutCase{"halfWidthKanaIsOneByte", "\xba\xb0\xc4\xde", 3,
                                                   "\xba\xb0\xc4"},
                                           CutCase{"zeroLimit", "ABC", 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Cp932LeadByte, Ranges)
{
    for (int b : {0x81, 0x9F, 0xE0, 0xFC})
        EXPECT_TRUE(IsCp932LeadByte(static_cast<unsigned char>(b))) << b;
    for (int b : {0x40, 0x80, 0xA0, 0xDF, 0xFD})
        EXPECT_FALSE(IsCp932LeadByte(static_cast<unsigned char>(b))) << b;
}

} // namespace
} // namespace sorvel
