// SPDX-License-Identifier: GPL-3.0-or-later
// The code book in the main form's sorted list: FillListBox, item data, FindCode.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "codebook/BookTestSupport.h"
#include "codebook/CDtmfD.h"

namespace sorvel {
namespace {

using test::Entries;
using test::Entry;
using Pairs = std::vector<std::pair<std::string, std::string>>;

std::vector<std::string> Titles(const CDtmfD::ListBox& list)
{
    std::vector<std::string> titles;
    for (int i = 0; i < list.GetCount(); ++i)
        titles.push_back(list.GetText(i));
    return titles;
}

// The code of the entry behind a list item.
std::string CodeOfItem(CDtmfD& book, const CDtmfD::ListBox& list, int index)
{
    return book.GetEntry(*list.GetItemData(index)).m_strSendCode;
}

TEST(BookList, StoredInInsertionOrderListedByTitle)
{
    CDtmfD book;
    book.AddEntry(Entry("Beta", "2"));
    book.AddEntry(Entry("alpha", "1"));
    EXPECT_EQ(Entries(book), (Pairs{{"Beta", "2"}, {"alpha", "1"}}));
    EXPECT_EQ(test::BookBytes(book).substr(2, 6), test::Field("Beta"));

    CDtmfD::ListBox list;
    book.FillListBox(list);
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"alpha", "Beta"}));
    EXPECT_EQ(CodeOfItem(book, list, 0), "1");
    EXPECT_EQ(CodeOfItem(book, list, 1), "2");
}

TEST(BookList, ChangingAnEntryMovesItToTheEndOfTheStoredOrderOnly)
{
    CDtmfD book;
    book.AddEntry(Entry("One", "1"));
    book.AddEntry(Entry("Two", "2"));
    book.AddEntry(Entry("Three", "3"));
    CDtmfD::ListBox list;
    book.FillListBox(list);
    const std::vector<std::string> before = Titles(list);
    ASSERT_EQ(before, (std::vector<std::string>{"One", "Three", "Two"}));

    // Modify, as the form does it: the selected item's entry is removed and re-added.
    list.SetCurSel(0);
    const CDtmfD::Position old = *list.GetItemData(list.GetCurSel());
    const CDdata changed = Entry(book.GetEntry(old).m_strTitle, "11");
    book.RemoveEntry(old);
    book.AddEntry(changed);
    book.FillListBox(list);

    EXPECT_EQ(Entries(book), (Pairs{{"Two", "2"}, {"Three", "3"}, {"One", "11"}}));
    EXPECT_EQ(Titles(list), before);
    EXPECT_EQ(CodeOfItem(book, list, 0), "11");
}

TEST(BookList, PositionsOutliveChangesToOtherEntries)
{
    CDtmfD book;
    const CDtmfD::Position a = *book.AddEntry(Entry("A", "1"));
    const CDtmfD::Position b = *book.AddEntry(Entry("B", "2"));
    for (int i = 0; i < 100; ++i)
        book.AddEntry(Entry("x", std::to_string(i)));
    book.RemoveEntry(a);
    EXPECT_EQ(book.GetEntry(b).m_strSendCode, "2");
}

TEST(BookList, FillingStartsAfreshAndStopsWhenTheListIsFull)
{
    CDtmfD book;
    char title[8];
    for (int i = 0; i <= CDtmfD::ListBox::kMaxItems; ++i) {
        std::snprintf(title, sizeof title, "%05d", i);
        book.AddEntry(Entry(title, std::to_string(i)));
    }
    CDtmfD::ListBox list;
    list.AddString("stale");
    book.FillListBox(list);
    ASSERT_EQ(list.GetCount(), CDtmfD::ListBox::kMaxItems);
    EXPECT_EQ(list.GetText(0), "00000");
    EXPECT_EQ(CodeOfItem(book, list, list.GetCount() - 1), "32766");
    // The entry that found no room is not named by any item.
    EXPECT_EQ(book.FindCode(list, "32767"), -1);
    EXPECT_EQ(book.FindCode(list, "32766"), 32766);
}

struct FindCase {
    const char* name;
    Pairs entries; // in stored order
    int selected;  // list index selected before the lookup, -1 none
    std::string code;
    int16_t expected;
};

class BookFindCode : public ::testing::TestWithParam<FindCase> {};

TEST_P(BookFindCode, FindsTheItemNamingTheCode)
{
    const FindCase& c = GetParam();
    CDtmfD book;
    for (const auto& [title, code] : c.entries)
        book.AddEntry(Entry(title, code));
    CDtmfD::ListBox list;
    book.FillListBox(list);
    ASSERT_TRUE(list.SetCurSel(c.selected));
    EXPECT_EQ(book.FindCode(list, c.code), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BookFindCode,
    ::testing::Values(FindCase{"EmptyCode", {{"A", ""}, {"B", "1"}}, -1, "", -1},
                      FindCase{"Found", {{"Beta", "2"}, {"alpha", "1"}}, -1, "2", 1},
                      FindCase{"NotInBook", {{"A", "1"}}, -1, "2", -1},
                      FindCase{"EmptyBook", {}, -1, "1", -1},
                      // The selected item already names the code, though an earlier entry holds it too.
                      FindCase{"SelectedAlreadyNamesIt", {{"First", "123"}, {"Second", "123"}}, 1, "123", -2},
                      FindCase{"SelectedHoldsAnotherCode", {{"First", "123"}, {"Second", "45"}}, 1, "123", 0},
                      FindCase{"HyphensAreNotSkipped", {{"A", "1-2-3"}}, -1, "123", -1},
                      FindCase{"TrailingSpaceCounts", {{"A", "123 "}}, -1, "123", -1},
                      FindCase{"TrailingPauseCounts", {{"A", "123_"}}, -1, "123", -1},
                      FindCase{"PrefixIsNotEqual", {{"A", "123"}}, -1, "12", -1},
                      FindCase{"LetterCaseCounts", {{"A", "12A"}}, -1, "12a", -1},
                      FindCase{"LetterCaseMatches", {{"A", "12A"}}, -1, "12A", 0},
                      // The first entry with the code decides; the first item with its title is returned,
                      // here the item of the entry holding 1.
                      FindCase{"SharedTitleGivesTheFirstItem", {{"X", "1"}, {"X", "2"}}, -1, "2", 0},
                      FindCase{"EarliestEntryDecides", {{"Z", "7"}, {"M", "7"}}, -1, "7", 1},
                      // Titles are compared whole and with case: "x" is not the item of "X".
                      FindCase{"TitleCaseCounts", {{"x", "1"}, {"X", "2"}}, -1, "2", 1}),
    [](const auto& info) { return info.param.name; });

TEST(BookList, SharedTitleItemMayBelongToAnotherEntry)
{
    CDtmfD book;
    book.AddEntry(Entry("X", "1"));
    book.AddEntry(Entry("X", "2"));
    CDtmfD::ListBox list;
    book.FillListBox(list);
    const int16_t index = book.FindCode(list, "2");
    ASSERT_EQ(index, 0);
    EXPECT_EQ(CodeOfItem(book, list, index), "1");
}

TEST(BookList, TitleMissingFromTheListGivesNone)
{
    CDtmfD book;
    book.AddEntry(Entry("A", "1"));
    CDtmfD::ListBox list; // never filled
    EXPECT_EQ(book.FindCode(list, "1"), -1);
}

} // namespace
} // namespace sorvel
