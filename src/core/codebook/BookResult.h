// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The outcome of loading or saving the code book, with the text the window shows for it
// (caption: the application title; exclamation icon). The text is UTF-8; the path goes in
// with the bytes the caller passed, as Linux paths are UTF-8 already.

#include <string>

#include "codebook/BookError.h"

namespace sorvel {

struct BookResult {
    BookError m_error = BookError::kNone;
    std::string m_strMessage; // empty on success
    std::string m_strKeptPath; // where a file not read whole was copied to; empty when not

    bool Ok() const { return m_error == BookError::kNone; }
};

// The result for a situation, its text with "%1" replaced by the path.
BookResult MakeBookResult(BookError error, const std::string& path);

} // namespace sorvel
