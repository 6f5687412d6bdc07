// SPDX-License-Identifier: GPL-3.0-or-later
// The CP932 boundary: byte counts and cuts are what every length rule of the windows uses.
#include <gtest/gtest.h>

#include "common/QtText.h"

namespace sorvel::gui {
namespace {

TEST(QtText, RoundTripsJapaneseAndHalfWidthKana)
{
    const QString text = QStringLiteral("送信ｺｰﾄﾞ 123#");
    const std::string bytes = ToCp932(text);
    EXPECT_EQ(bytes, "\x91\x97\x90\x4d\xba\xb0\xc4\xde\x20\x31\x32\x33\x23");
    EXPECT_EQ(FromCp932(bytes), text);
}

TEST(QtText, CountsBytesNotCharacters)
{
    EXPECT_EQ(Cp932Length(QStringLiteral("あいうえおかきくけこ")), 20);
    EXPECT_EQ(Cp932Length(QStringLiteral("ｱｲｳ")), 3);
    EXPECT_EQ(Cp932Length(QString()), 0);
}

TEST(QtText, CutsAtWholeCharacters)
{
    const QString text = QStringLiteral("aあいう");
    EXPECT_EQ(LeftCp932(text, 4), QStringLiteral("aあ")); // a byte short of い
    EXPECT_EQ(LeftCp932(text, 5), QStringLiteral("aあい"));
    EXPECT_EQ(LeftCp932(text, 0), QString());
    EXPECT_EQ(LeftCp932(QString(64 + 1, QChar(0x3042)), 128).size(), 64);
}

TEST(QtText, UnconvertibleInputIsMarkedNotDropped)
{
    EXPECT_EQ(ToCp932(QStringLiteral("a\U0001F600b")), "a?b");
    EXPECT_EQ(FromCp932("a\x81"), QStringLiteral("a\uFFFD")); // a lead byte cut off at the end
}

} // namespace
} // namespace sorvel::gui
