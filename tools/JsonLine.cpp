// SPDX-License-Identifier: GPL-3.0-or-later
#include "JsonLine.h"

#include <cstdio>
#include <string>

#include "Utf8Text.h"

namespace sorvel::tools {

// Builds one JSON object as a line of text. Each field method goes through Key, which writes the
// separator and the quoted name, and then appends its value to m_text. Text closes a copy, so the
// object can still take fields afterwards.
std::string JsonQuote(std::string_view utf8)
{
    std::string out = "\"";
    for (const char ch : ValidUtf8(utf8)) {
        // A plain char may be signed, so a UTF-8 byte from 0x80 up could pass for a control
        // character below.
        const auto byte = static_cast<unsigned char>(ch);
        switch (ch) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                char escaped[7];
                std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
                out += escaped;
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

void JsonLine::Key(std::string_view key)
{
    // Only the opening brace is there before the first field, so that one gets no comma.
    if (m_text.size() > 1)
        m_text += ", ";
    m_text += JsonQuote(key);
    m_text += ": ";
}

JsonLine& JsonLine::String(std::string_view key, std::string_view value)
{
    Key(key);
    m_text += JsonQuote(value);
    return *this;
}

JsonLine& JsonLine::Integer(std::string_view key, long long value)
{
    Key(key);
    m_text += std::to_string(value);
    return *this;
}

JsonLine& JsonLine::Seconds(std::string_view key, double seconds)
{
    Key(key);
    char number[32];
    std::snprintf(number, sizeof number, "%.3f", seconds);
    m_text += number;
    return *this;
}

std::string JsonLine::Text() const
{
    return m_text + "}\n";
}

} // namespace sorvel::tools
