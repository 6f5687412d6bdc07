// SPDX-License-Identifier: GPL-3.0-or-later
// How the integer fields of a dialog read their text.
#include <gtest/gtest.h>

#include <optional>

#include "DialogInteger.h"

namespace sorvel::gui {
namespace {

// Feeds texts straight to ParseDialogInteger, with no dialog open, and compares the result with an
// optional 16-bit value. In each row an empty optional means that the text is refused, which keeps
// a refused text apart from a field that reads 0. The text is added to the failure message, since
// the blanks and signs in it are what matters.
struct IntegerCase {
    const char* name;
    QString text;
    std::optional<int16_t> value;
};

class DialogIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(DialogIntegerTest, ReadsTheField)
{
    EXPECT_EQ(ParseDialogInteger(GetParam().text), GetParam().value) << GetParam().text.toStdString();
}

// The rows cover signs, blanks, both ends of the 16-bit range and the 63-byte cut. With 62 zeros
// before "12", the 1 is byte 63 and the 2 is byte 64, so the value is 1, not 12. With 63 blanks
// before the 5, only blanks are read and there is no number.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogIntegerTest,
    ::testing::Values(
        IntegerCase{"Plain", "120", 120}, IntegerCase{"BlanksAround", " 12 ", 12},
        IntegerCase{"TabsAround", "\t7\t", 7}, IntegerCase{"PlusSign", "+5", 5},
        IntegerCase{"MinusSign", "-40", -40}, IntegerCase{"Zero", "0", 0},
        IntegerCase{"LeadingZeros", "0050", 50},
        // A zero counts only when its text begins with the digit.
        IntegerCase{"SignedZero", "-0", std::nullopt}, IntegerCase{"PlusZero", " +0", std::nullopt},
        IntegerCase{"Empty", "", std::nullopt}, IntegerCase{"OnlyBlanks", "   ", std::nullopt},
        IntegerCase{"OnlySign", "-", std::nullopt}, IntegerCase{"SignApart", "- 5", std::nullopt},
        IntegerCase{"TrailingLetter", "1x", std::nullopt}, IntegerCase{"InnerBlank", "1 2", std::nullopt},
        IntegerCase{"Decimal", "1.5", std::nullopt}, IntegerCase{"FullWidthDigits", "１２", std::nullopt},
        IntegerCase{"Largest", "32767", 32767}, IntegerCase{"Smallest", "-32768", -32768},
        IntegerCase{"JustTooLarge", "32768", std::nullopt},
        IntegerCase{"JustTooSmall", "-32769", std::nullopt}, IntegerCase{"Forty000", "40000", std::nullopt},
        IntegerCase{"Huge", "99999999999999999999", std::nullopt},
        // Only the first 63 bytes are read: what stands after them is never seen.
        IntegerCase{"TailAfter63Bytes", "5" + QString(62, ' ') + "x", 5},
        IntegerCase{"DigitAfter63Bytes", QString(63, ' ') + "5", std::nullopt},
        IntegerCase{"DigitsOver63Bytes", QString(62, '0') + "12", 1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvel::gui
