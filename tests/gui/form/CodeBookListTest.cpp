// SPDX-License-Identifier: GPL-3.0-or-later
// The code-book list box as the engine and the form's commands see it: the sorted list stays
// the truth for the selection, the widget shows it, and a line the user picks goes back into it.
#include <gtest/gtest.h>

#include <QListWidget>
#include <functional>

#include "codebook/CDtmfD.h"
#include "form/CodeBookList.h"

namespace sorvel::test {
namespace {

// A book of three entries listed as alpha, Beta, Gamma.
class ListedBook {
  public:
    ListedBook()
    {
        for (const char* title : {"Beta", "alpha", "Gamma"})
            book.AddEntry(CDdata{title, std::string(1, title[0])});
        list.Fill();
    }
    // The line the widget shows selected, -1 for none.
    int ShownSelection() const
    {
        const QList<QListWidgetItem*> selected = widget.selectedItems();
        return selected.isEmpty() ? -1 : widget.row(selected.front());
    }

    CDtmfD book;
    QListWidget widget;
    gui::CodeBookList list{book, widget};
};

struct SelectCase {
    const char* name;
    std::function<void(gui::CodeBookList&)> act; // after line 1 (Beta) was selected
    int selected;
};

class ListSelection : public ::testing::TestWithParam<SelectCase> {};

TEST_P(ListSelection, TheSortedListHoldsItAndTheWidgetShowsIt)
{
    ListedBook b;
    b.list.SelectListLine(1);
    GetParam().act(b.list);
    EXPECT_EQ(b.list.SelectedListLine(), GetParam().selected);
    EXPECT_EQ(b.ShownSelection(), GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListSelection,
    ::testing::Values(
        SelectCase{"another_line", [](gui::CodeBookList& l) { l.SelectListLine(2); }, 2},
        SelectCase{"none", [](gui::CodeBookList& l) { l.SelectListLine(-1); }, -1},
        SelectCase{"out_of_range_keeps_it", [](gui::CodeBookList& l) { l.SelectListLine(3); }, 1},
        SelectCase{"title_start_any_case", [](gui::CodeBookList& l) { l.SelectLineStartingWith("gam"); }, 2},
        SelectCase{"unknown_title_keeps_it", [](gui::CodeBookList& l) { l.SelectLineStartingWith("Delta"); },
                   1},
        SelectCase{"empty_title_keeps_it", [](gui::CodeBookList& l) { l.SelectLineStartingWith(""); }, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListSelection, ALineTheUserPicksGoesBackIntoTheSortedList)
{
    ListedBook b;
    b.widget.setCurrentRow(2);
    EXPECT_EQ(b.list.SelectedListLine(), 2);
    ASSERT_TRUE(b.list.SelectedEntry());
    EXPECT_EQ((*b.list.SelectedEntry())->m_strTitle, "Gamma");
    EXPECT_EQ(b.list.FindCode("G"), -2); // the selected line already names it
    EXPECT_EQ(b.list.FindCode("a"), 0);

    b.widget.clearSelection();
    EXPECT_EQ(b.list.SelectedListLine(), -1);
    EXPECT_FALSE(b.list.SelectedEntry());
}

TEST(ListLines, TextsInSortedOrderAndEmptyOutOfRange)
{
    ListedBook b;
    ASSERT_EQ(b.widget.count(), 3);
    EXPECT_EQ(b.widget.item(0)->text(), QStringLiteral("alpha"));
    EXPECT_EQ(b.list.ListLineText(1), "Beta");
    EXPECT_EQ(b.list.ListLineText(3), "");
    EXPECT_EQ(b.list.ListLineText(-1), "");
}

} // namespace
} // namespace sorvel::test
