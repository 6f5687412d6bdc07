// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes found codes as lines: text ("[FILE:][SECONDS<tab>]CODE[<tab>NAME]") or one JSON
// object a line.

#include <cstdio>
#include <string>

#include "CodeBookNamer.h"
#include "FoundCode.h"

namespace sorvel::tools {

struct LineFormat {
    bool prefix = false; // text: the file name and a colon before each line
    bool times = false;  // text: the seconds and a tab before the code
    bool json = false;
    bool nullAfterName = false; // text: a NUL byte after the name instead of the colon, name unescaped
};

class CodeLineWriter {
  public:
    // namer may be null: no names (text output then has no name column).
    CodeLineWriter(std::FILE* out, LineFormat format, const CodeBookNamer* namer);

    // False once the output cannot be written. A stream's lines are flushed one by one, so a
    // pipeline sees each code when it is found; a file's lines together with Flush().
    bool Write(const std::string& file, const FoundCode& found, bool flush);
    bool Flush();

    // The line as written, without writing it.
    std::string Format(const std::string& file, const FoundCode& found) const;
    // The name of an input without a code (-L): text, or JSON {"file": ...}.
    std::string FormatName(const std::string& file) const;
    bool WriteName(const std::string& file);

  private:
    std::string ShownName(const std::string& file) const;

    std::FILE* m_out;
    LineFormat m_format;
    const CodeBookNamer* m_namer;
};

} // namespace sorvel::tools
