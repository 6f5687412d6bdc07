// SPDX-License-Identifier: GPL-3.0-or-later
#include "CodeBookNamer.h"

#include "BookFile.h"

namespace sorvel::tools {

bool CodeBookNamer::Load(const std::string& path, std::string& message)
{
    if (!LoadBookFile(path, m_book, false, message))
        return false;
    m_book.FillListBox(m_list);
    return true;
}

std::string CodeBookNamer::Name(const std::string& code) const
{
    // Nothing is selected in this list, so the lookup gives a line index or -1.
    const int16_t line = m_book.FindCode(m_list, code);
    return line >= 0 ? m_list.GetText(line) : std::string();
}

} // namespace sorvel::tools
