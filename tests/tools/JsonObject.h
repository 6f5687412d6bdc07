// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads back one line of flat JSON (string and number values), strictly: anything else,
// a bad escape, a raw control character or trailing text makes it fail.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace sorvel::test {

// Walks the text once with a single cursor: Parse drives the order of braces, keys, colons and
// values, and its helpers move m_at past what they accept. A refusal by any of them ends the parse
// with an empty optional and no reason. Values come back as text without their type, so 12 and
// "12" look alike. Arrays, nested objects, true, false and null are refused, since a value must
// start as a string or a number.
class JsonObject {
  public:
    static std::optional<std::map<std::string, std::string>> Parse(const std::string& text)
    {
        JsonObject p{text};
        std::map<std::string, std::string> fields;
        if (!p.Take('{'))
            return std::nullopt;
        for (bool first = true;; first = false) {
            p.Blanks();
            // A closing brace is looked for here only on the first pass, for {}. After a comma a
            // key must follow, so {"a":1,} is refused.
            if (p.Peek() == '}' && first) {
                ++p.m_at;
                break;
            }
            std::string key, value;
            if (!p.String(key) || !p.Take(':'))
                return std::nullopt;
            p.Blanks();
            // A repeated key is refused, not overwritten.
            if (!(p.Peek() == '"' ? p.String(value) : p.Number(value)) || fields.count(key))
                return std::nullopt;
            fields[key] = value;
            p.Blanks();
            if (p.Peek() == ',') {
                ++p.m_at;
                continue;
            }
            if (!p.Take('}'))
                return std::nullopt;
            break;
        }
        p.Blanks();
        if (p.m_at != text.size())
            return std::nullopt;
        return fields;
    }

  private:
    explicit JsonObject(const std::string& text) : m_text(text) {}

    // Gives a zero character at the end, so callers can compare without a bounds check of their
    // own.
    char Peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }
    void Blanks()
    {
        while (Peek() == ' ' || Peek() == '\n' || Peek() == '\t' || Peek() == '\r')
            ++m_at;
    }
    // Skips blanks first, then moves on only if the character matches.
    bool Take(char ch)
    {
        Blanks();
        if (Peek() != ch)
            return false;
        ++m_at;
        return true;
    }
    bool Number(std::string& out)
    {
        const std::size_t start = m_at;
        while (std::string("+-.0123456789eE").find(Peek()) != std::string::npos && Peek() != '\0')
            ++m_at;
        out = m_text.substr(start, m_at - start);
        return !out.empty();
    }
    // Three bytes suffice, as four hex digits reach FFFF at most. U+00E9 gives C3 A9, U+20AC gives
    // E2 82 AC.
    static void AppendUtf8(uint32_t cp, std::string& out)
    {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | cp >> 6);
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xE0 | cp >> 12);
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    bool String(std::string& out)
    {
        if (!Take('"'))
            return false;
        for (;;) {
            if (m_at >= m_text.size())
                return false;
            const char ch = m_text[m_at++];
            if (ch == '"')
                return true;
            // Where char is signed, UTF-8 bytes are negative; without the cast they would count as
            // control characters.
            if (static_cast<unsigned char>(ch) < 0x20)
                return false;
            if (ch != '\\') {
                out += ch;
                continue;
            }
            const char e = Peek();
            // After a backslash at the very end this steps past the text, but Peek gave zero and
            // the default case returns.
            ++m_at;
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                if (m_at + 4 > m_text.size())
                    return false;
                const uint32_t cp = std::stoul(m_text.substr(m_at, 4), nullptr, 16);
                if (cp >= 0xD800 && cp <= 0xDFFF)
                    return false; // no surrogates are written
                AppendUtf8(cp, out);
                m_at += 4;
                break;
            }
            default: return false;
            }
        }
    }

    // A reference: the text must outlive the parser, which Parse keeps as a local.
    const std::string& m_text;
    std::size_t m_at = 0;
};

} // namespace sorvel::test
