// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A single-selection list box with the sorted style, without a window: the main form's
// code-book list as the engine sees it; the window shows its items.
//
// Items keep ascending order of their text with ASCII letter case ignored (CompareNoCase).
// A new item goes after the items whose text compares equal to it, so equal titles keep the
// order in which they were added.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codebook/CaseFold.h"

namespace sorvel {

template <typename Data> class SortedListBox {
  public:
    static constexpr int kErr = -1;      // no such item
    static constexpr int kErrSpace = -2; // the list is full
    // Item indices must fit the 16-bit signed result of the code-book lookup.
    static constexpr int kMaxItems = 32767;

    // Inserts the text at its sorted place; the new index, or kErrSpace.
    int AddString(std::string text)
    {
        if (GetCount() >= kMaxItems)
            return kErrSpace;
        const auto at = std::upper_bound(
            m_items.begin(), m_items.end(), text,
            [](const std::string& t, const Item& item) { return CompareNoCase(t, item.text) < 0; });
        const int index = static_cast<int>(at - m_items.begin());
        m_items.insert(at, Item{std::move(text), std::nullopt});
        if (m_nSel >= index)
            ++m_nSel; // the selected item stays selected
        return index;
    }

    bool SetItemData(int index, Data data)
    {
        if (!Valid(index))
            return false;
        m_items[static_cast<std::size_t>(index)].data = std::move(data);
        return true;
    }

    // The item's data; none for an index out of range or an item whose data was never set.
    std::optional<Data> GetItemData(int index) const
    {
        if (!Valid(index))
            return std::nullopt;
        return m_items[static_cast<std::size_t>(index)].data;
    }

    // The item's text; empty for an index out of range.
    std::string GetText(int index) const
    {
        return Valid(index) ? m_items[static_cast<std::size_t>(index)].text : std::string();
    }

    int GetCount() const { return static_cast<int>(m_items.size()); }

    void ResetContent()
    {
        m_items.clear();
        m_nSel = -1;
    }

    int GetCurSel() const { return m_nSel; }

    // Selects the item, or takes the selection off with -1; false (selection unchanged) for an
    // index out of range.
    bool SetCurSel(int index)
    {
        if (index != -1 && !Valid(index))
            return false;
        m_nSel = index;
        return true;
    }

    // The first item after `startAfter` (-1: from the top), wrapping round to the top, whose
    // text begins with `prefix`, case ignored; kErr when none does or the prefix is empty.
    int FindString(int startAfter, std::string_view prefix) const
    {
        return Search(startAfter, prefix,
                      [](std::string_view text, std::string_view p) { return StartsWithNoCase(text, p); });
    }

    // As FindString, for a text equal to the whole item text, case ignored.
    int FindStringExact(int startAfter, std::string_view text) const
    {
        return Search(startAfter, text,
                      [](std::string_view item, std::string_view t) { return CompareNoCase(item, t) == 0; });
    }

    // FindString, then selects what it found; the selection is unchanged when nothing matches.
    int SelectString(int startAfter, std::string_view prefix)
    {
        const int index = FindString(startAfter, prefix);
        if (index != kErr)
            m_nSel = index;
        return index;
    }

  private:
    struct Item {
        std::string text;
        std::optional<Data> data;
    };

    bool Valid(int index) const { return index >= 0 && index < GetCount(); }

    template <typename Match> int Search(int startAfter, std::string_view wanted, Match match) const
    {
        const int count = GetCount();
        if (wanted.empty() || count == 0)
            return kErr;
        const int first = (startAfter < -1 || startAfter >= count - 1) ? 0 : startAfter + 1;
        for (int i = 0; i < count; ++i) {
            const int index = (first + i) % count;
            if (match(m_items[static_cast<std::size_t>(index)].text, wanted))
                return index;
        }
        return kErr;
    }

    std::vector<Item> m_items;
    int m_nSel = -1;
};

} // namespace sorvel
