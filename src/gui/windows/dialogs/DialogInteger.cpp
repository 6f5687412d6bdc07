// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogInteger.h"

#include <string>

#include "common/QtText.h"

namespace sorvel::gui {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

std::optional<int16_t> ParseDialogInteger(const QString& text)
{
    std::string bytes = ToCp932(text);
    if (bytes.size() > static_cast<std::size_t>(kMaxIntegerFieldBytes))
        bytes.resize(kMaxIntegerFieldBytes);

    std::size_t pos = 0;
    while (pos < bytes.size() && IsBlank(bytes[pos]))
        ++pos;
    // A result of 0 counts only when it was written as such: a field that holds no digits
    // at all converts to 0 as well.
    const char first = pos < bytes.size() ? bytes[pos] : '\0';

    std::size_t scan = pos;
    while (scan < bytes.size() && IsSpace(bytes[scan]))
        ++scan;
    bool negative = false;
    if (scan < bytes.size() && (bytes[scan] == '+' || bytes[scan] == '-')) {
        negative = bytes[scan] == '-';
        ++scan;
    }
    const std::size_t digitsStart = scan;
    long magnitude = 0;
    bool tooBig = false;
    while (scan < bytes.size() && bytes[scan] >= '0' && bytes[scan] <= '9') {
        if (!tooBig) {
            magnitude = magnitude * 10 + (bytes[scan] - '0');
            tooBig = magnitude > 32768;
        }
        ++scan;
    }
    if (scan != digitsStart)
        pos = scan; // no digits: nothing was converted and the text stays unread

    const long value = negative ? -magnitude : magnitude;
    if (value == 0 && first != '0')
        return std::nullopt;
    while (pos < bytes.size() && IsBlank(bytes[pos]))
        ++pos;
    if (pos != bytes.size())
        return std::nullopt;
    if (tooBig || value < INT16_MIN || value > INT16_MAX)
        return std::nullopt;
    return static_cast<int16_t>(value);
}

} // namespace sorvel::gui
