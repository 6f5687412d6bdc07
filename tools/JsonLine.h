// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One JSON object on one line, built field by field in the order given.

#include <string>
#include <string_view>

namespace sorvel::tools {

class JsonLine {
  public:
    // The value is taken as UTF-8; invalid bytes become U+FFFD so the line stays valid JSON.
    JsonLine& String(std::string_view key, std::string_view value);
    // A whole number.
    JsonLine& Integer(std::string_view key, long long value);
    // A number with three decimals.
    JsonLine& Seconds(std::string_view key, double seconds);
    // The object with its closing brace and a line end.
    std::string Text() const;

  private:
    void Key(std::string_view key);

    std::string m_text = "{";
};

// The JSON string literal of UTF-8 text, quotes included.
std::string JsonQuote(std::string_view utf8);

} // namespace sorvel::tools
