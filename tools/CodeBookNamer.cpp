#include "CodeBookNamer.h"

namespace sorvel::tools {

bool CodeBookNamer::Load(const std::string& path, std::string& message)
{
    const BookResult result = m_book.OnOpenDocument(path);
    if (!result.Ok()) {
        message = result.m_strMessage;
        return false;
    }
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
