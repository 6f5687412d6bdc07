// SPDX-License-Identifier: GPL-3.0-or-later
// What decode and listen put into their lines from outside bytes: UTF-8 repaired, JSON
// strings escaped, CP932 titles converted.
#include <gtest/gtest.h>

#include <string>

#include "JsonLine.h"
#include "Utf8Text.h"

namespace sorvel::tools {
namespace {

// Pins down, byte for byte, what the text helpers return, so a change to the output format shows
// up here first. Each table feeds Case rows to one parameterised test, which passes a row's input
// to a single helper and compares the whole result with the expected text. The last two tests call
// their helpers directly. The constant is U+FFFD in UTF-8, which the tables expect wherever a byte
// cannot be read as text.
const std::string kFffd = "\xEF\xBF\xBD";

struct Case {
    const char* name;
    std::string in;
    std::string out;
};

// GoogleTest finds this by argument-dependent lookup and prints a failed row by its name instead
// of dumping the struct.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class ValidUtf8Test : public ::testing::TestWithParam<Case> {};

TEST_P(ValidUtf8Test, KeepsCharactersAndReplacesEveryBadByte)
{
    EXPECT_EQ(ValidUtf8(GetParam().in), GetParam().out);
}

// One replacement stands for one bad byte, not one bad sequence: the surrogate ED A0 80 gives
// three. The Latin-1 literal is split because "b" is a hex digit and would otherwise join the \xFF
// escape.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ValidUtf8Test,
    ::testing::Values(Case{"Ascii", "call-01.wav", "call-01.wav"},
                      Case{"TwoBytes", "caf\xC3\xA9", "caf\xC3\xA9"}, Case{"Japanese", "受信", "受信"},
                      Case{"FourBytes", "\xF0\x9F\x93\x9E", "\xF0\x9F\x93\x9E"},
                      Case{"Latin1Byte",
                           "a\xFF"
                           "b",
                           "a" + kFffd + "b"},
                      Case{"Overlong", "\xC0\x80", kFffd + kFffd},
                      Case{"Surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
                      Case{"BeyondUnicode", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
                      Case{"CutShort", "\xE5\x8F", kFffd + kFffd}, Case{"LoneTrail", "\x80x", kFffd + "x"}),
    [](const auto& info) { return std::string(info.param.name); });

class JsonQuoteTest : public ::testing::TestWithParam<Case> {};

TEST_P(JsonQuoteTest, EscapesWhatJsonForbidsInAString)
{
    EXPECT_EQ(JsonQuote(GetParam().in), GetParam().out);
}

// The rows with NUL and other controls build a std::string, the NUL one with an explicit length of
// 3, since construction from a plain literal would stop at the zero byte.
INSTANTIATE_TEST_SUITE_P(Strings, JsonQuoteTest,
                         ::testing::Values(Case{"Plain", "1590", "\"1590\""},
                                           Case{"QuoteAndBackslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
                                           Case{"LineEnds", "a\nb\rc", "\"a\\nb\\rc\""},
                                           Case{"Tab", "Gate\tA", "\"Gate\\tA\""},
                                           Case{"OtherControls", std::string("\x01\x1b[2J\x7f", 6),
                                                "\"\\u0001\\u001B[2J\\u007F\""},
                                           Case{"Nul", std::string("a\0b", 3), "\"a\\u0000b\""},
                                           Case{"InvalidUtf8", "x\xFFy", "\"x" + kFffd + "y\""},
                                           Case{"Japanese", "受信", "\"受信\""}),
                         [](const auto& info) { return std::string(info.param.name); });

class Cp932Test : public ::testing::TestWithParam<Case> {};

TEST_P(Cp932Test, ConvertsTitlesToUtf8)
{
    EXPECT_EQ(Cp932ToUtf8(GetParam().in), GetParam().out);
}

// A lead byte is replaced alone when no valid trail follows: in 81 20 78 the space and the x
// survive.
INSTANTIATE_TEST_SUITE_P(Titles, Cp932Test,
                         ::testing::Values(Case{"Ascii", "Gate A", "Gate A"},
                                           Case{"DoubleByte", "\x8E\xF3\x90\x4D", "受信"},
                                           Case{"HalfWidthKana", "\xBA\xB0\xC4\xDE", "ｺｰﾄﾞ"},
                                           Case{"LeadByteAtTheEnd", "A\x8E", "A" + kFffd},
                                           Case{"LeadByteWithoutTrail", "\x81 x", kFffd + " x"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Seconds are rounded to three decimals, so 1.23456 becomes 1.235.
TEST(JsonLineTest, WritesTheFieldsInOrderOnOneLine)
{
    EXPECT_EQ(JsonLine().String("file", "a.wav").Seconds("time", 1.23456).String("code", "1#").Text(),
              "{\"file\": \"a.wav\", \"time\": 1.235, \"code\": \"1#\"}\n");
}

// Quotes stay as they are here, unlike in JsonQuote.
TEST(EscapeControlsTest, ShowsControlCharactersAsHex)
{
    EXPECT_EQ(EscapeControls("Gate\t\"A\"\n受信\x7f"), "Gate\\x09\"A\"\\x0A受信\\x7F");
}

} // namespace
} // namespace sorvel::tools
