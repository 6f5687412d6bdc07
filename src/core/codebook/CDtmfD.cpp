// SPDX-License-Identifier: GPL-3.0-or-later
// The book's entries and the main form's list of them.
#include "codebook/CDtmfD.h"

#include "codebook/CaseFold.h"

namespace sorvel {

std::optional<CDtmfD::Position> CDtmfD::AddEntry(const CDdata& source)
{
    if (IsFull())
        return std::nullopt;
    return m_list.insert(m_list.end(), source);
}

void CDtmfD::FillListBox(ListBox& list)
{
    list.ResetContent();
    for (auto it = m_list.begin(); it != m_list.end(); ++it) {
        const int index = list.AddString(it->m_strTitle);
        if (index < 0)
            return; // full: the rest of the book is not listed
        if (!list.SetItemData(index, it)) {
            list.ResetContent();
            return;
        }
    }
}

int16_t CDtmfD::FindCode(const ListBox& list, const std::string& code) const
{
    if (code.empty())
        return -1;
    if (const auto selected = list.GetItemData(list.GetCurSel()))
        if ((*selected)->m_strSendCode == code)
            return -2;
    for (const CDdata& entry : m_list) {
        if (entry.m_strSendCode != code)
            continue;
        // Item indices are below ListBox::kMaxItems, so they fit the result.
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetText(i) == entry.m_strTitle)
                return static_cast<int16_t>(i);
        return -1;
    }
    return -1;
}

std::string CDtmfD::GetTitle() const
{
    if (m_strPathName.empty())
        return kUntitled;
    const std::size_t slash = m_strPathName.rfind('/');
    return UpperAscii(slash == std::string::npos ? m_strPathName : m_strPathName.substr(slash + 1));
}

} // namespace sorvel
