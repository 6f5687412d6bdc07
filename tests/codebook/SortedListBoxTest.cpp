// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "codebook/SortedListBox.h"

namespace sorvel {
namespace {

using List = SortedListBox<int>;

// Checks SortedListBox on its own, with int item data. Make adds strings in a given order and tags
// each with its position in that order, and Texts reads the list back from top to bottom.
// Comparing the two shows where each string landed, and the tags tell apart items with the same
// text. Selection and searches are then tested on such lists, and the size limit on one filled to
// the brim.
std::vector<std::string> Texts(const List& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetCount(); ++i)
        texts.push_back(list.GetText(i));
    return texts;
}

List Make(const std::vector<std::string>& added)
{
    List list;
    // AddString returns the index where the text landed, which is good only until the next
    // insertion, so the tag is set at once. For {"Beta", "alpha"}, Beta gets 0 at index 0; alpha
    // then takes index 0 with tag 1 and Beta moves to index 1, keeping its 0.
    for (std::size_t i = 0; i < added.size(); ++i)
        list.SetItemData(list.AddString(added[i]), static_cast<int>(i));
    return list;
}

struct OrderCase {
    const char* name;
    std::vector<std::string> added;
    std::vector<std::string> listed;
};

class SortedListOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(SortedListOrder, ListsInFoldedAscendingOrder)
{
    EXPECT_EQ(Texts(Make(GetParam().added)), GetParam().listed);
}

// Katakana "ア" is 83 41 and "ヂ" is 83 61: their second bytes look like "A" and "a" but
// must not be folded together.
const std::string kKatakanaA = "\x83\x41";
const std::string kKatakanaDi = "\x83\x61";

// The digits in TrailBytesKeepTheirCase expose wrong folding: if 41 became 61, both texts would
// start alike and "1" would put the other one first. HalfWidthKanaAfterAscii needs bytes compared
// as unsigned, since B1 as a signed char is negative and would sort before "z".
INSTANTIATE_TEST_SUITE_P(
    Cases, SortedListOrder,
    ::testing::Values(OrderCase{"CaseIgnored", {"Beta", "alpha", "Gamma"}, {"alpha", "Beta", "Gamma"}},
                      OrderCase{"ShorterPrefixFirst", {"abc", "AB", "a"}, {"a", "AB", "abc"}},
                      // Letters fold to lower case, so '_' (5F) sorts before every letter.
                      OrderCase{"UnderscoreBeforeLetters", {"b", "_x", "A"}, {"_x", "A", "b"}},
                      OrderCase{"DigitsBeforeLetters", {"x", "9", "10"}, {"10", "9", "x"}},
                      OrderCase{"TrailBytesKeepTheirCase",
                                {kKatakanaDi + "1", kKatakanaA + "2"},
                                {kKatakanaA + "2", kKatakanaDi + "1"}},
                      OrderCase{"HalfWidthKanaAfterAscii", {"\xb1", "z"}, {"z", "\xb1"}}),
    [](const auto& info) { return info.param.name; });

TEST(SortedListBox, EqualTextsKeepTheOrderTheyWereAddedIn)
{
    // Tags follow the adding order 0 to 3, so the listing a, x, X, x carries 2, 0, 1, 3: a new
    // text goes behind those equal to it.
    const List list = Make({"x", "X", "a", "x"});
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "x", "X", "x"}));
    EXPECT_EQ(*list.GetItemData(1), 0);
    EXPECT_EQ(*list.GetItemData(2), 1);
    EXPECT_EQ(*list.GetItemData(3), 3);
}

TEST(SortedListBox, SelectionFollowsItsItemWhenOthersAreInsertedBefore)
{
    List list = Make({"m", "z"});
    ASSERT_TRUE(list.SetCurSel(0));
    list.AddString("a");
    // "a" goes in at index 0, the selected index itself, so an insertion exactly there must shift
    // the selection too.
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(list.GetText(list.GetCurSel()), "m");
    list.AddString("y"); // after the selection: no shift
    EXPECT_EQ(list.GetCurSel(), 1);
}

TEST(SortedListBox, SetCurSelOutOfRangeLeavesTheSelection)
{
    List list = Make({"a", "b"});
    ASSERT_TRUE(list.SetCurSel(1));
    // With two items, -1 to 1 are accepted. 2 and -2 are the nearest values outside, while -1 is a
    // valid request that clears the selection and returns true.
    EXPECT_FALSE(list.SetCurSel(2));
    EXPECT_FALSE(list.SetCurSel(-2));
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_TRUE(list.SetCurSel(-1));
    EXPECT_EQ(list.GetCurSel(), -1);
    list.SetCurSel(0);
    list.ResetContent();
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(SortedListBox, ItemDataAndTextOutOfRangeAreEmpty)
{
    List list;
    const int index = list.AddString("a");
    EXPECT_FALSE(list.GetItemData(index).has_value()); // never set
    EXPECT_FALSE(list.SetItemData(1, 5));
    EXPECT_FALSE(list.GetItemData(-1).has_value());
    EXPECT_FALSE(list.GetItemData(1).has_value());
    EXPECT_EQ(list.GetText(1), "");
}

struct SelectCase {
    const char* name;
    int startAfter;
    std::string prefix;
    int selected; // -1: nothing found, the earlier selection stays
};

class SortedListSelect : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SortedListSelect, SelectsFirstItemBeginningWithThePrefix)
{
    List list = Make({"Alpha", "alpine", "Beta", "beta 2", "Gamma"}); // listed in this order
    // Gamma is selected first because no row expects to find index 4, so a search that fails is
    // recognised by the selection still being there.
    ASSERT_TRUE(list.SetCurSel(4));
    const SelectCase& c = GetParam();
    EXPECT_EQ(list.SelectString(c.startAfter, c.prefix), c.selected);
    EXPECT_EQ(list.GetCurSel(), c.selected == -1 ? 4 : c.selected);
}

// The search starts at the item after startAfter and wraps. From 3, "beta" passes Gamma, Alpha and
// alpine before it finds Beta at 2; from 2 it finds "beta 2" at once. An empty prefix would match
// any text, so it is refused as a case of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortedListSelect,
    ::testing::Values(SelectCase{"WholeText", -1, "Beta", 2}, SelectCase{"PrefixCaseIgnored", -1, "ALP", 0},
                      SelectCase{"LongerPrefix", -1, "alpi", 1}, SelectCase{"AfterStart", 2, "beta", 3},
                      SelectCase{"WrapsRound", 3, "beta", 2}, SelectCase{"StartPastEnd", 9, "al", 0},
                      SelectCase{"NoMatch", -1, "Delta", -1},
                      SelectCase{"TextShorterThanPrefix", -1, "Gammas", -1},
                      SelectCase{"EmptyPrefixFindsNothing", -1, "", -1}),
    [](const auto& info) { return info.param.name; });

TEST(SortedListBox, FindStringExactIgnoresCaseButNotLength)
{
    const List list = Make({"Beta", "beta 2", "BETA"}); // Beta, BETA, beta 2
    EXPECT_EQ(list.FindStringExact(-1, "beta"), 0);
    EXPECT_EQ(list.FindStringExact(0, "beta"), 1);
    // Starts at "beta 2", which is too long to be equal, then goes on from the top.
    EXPECT_EQ(list.FindStringExact(1, "beta"), 0); // wraps round
    EXPECT_EQ(list.FindStringExact(-1, "bet"), List::kErr);
    EXPECT_EQ(list.FindStringExact(-1, "BETA 2"), 2);
}

TEST(SortedListBox, RefusesItemsBeyondSixteenBitIndices)
{
    List list;
    char text[8];
    for (int i = 0; i < List::kMaxItems; ++i) {
        // Zero padding makes byte order agree with number order; without it "10" would sort before
        // "9" and the index would no longer equal i.
        std::snprintf(text, sizeof text, "%05d", i); // ascending: each goes at the end
        ASSERT_EQ(list.AddString(text), i);
    }
    // This text would belong near the front, at an index that fits, so the refusal must come from
    // the count. With 32767 items the last index is 32766, still within int16_t.
    EXPECT_EQ(list.AddString("00000"), List::kErrSpace);
    EXPECT_EQ(list.GetCount(), 32767);
}

} // namespace
} // namespace sorvel
