// SPDX-License-Identifier: GPL-3.0-or-later
#include "CodeLineWriter.h"

#include "DecodeOptions.h"
#include "JsonLine.h"
#include "Utf8Text.h"

namespace sorvel::tools {

namespace {

// A name on a text line: as it is with --null (the reader splits at NUL bytes), else with its
// control characters escaped, so that a newline or an escape sequence in a name cannot break
// the one-record-a-line output.
std::string TextName(const std::string& file, bool raw)
{
    const std::string name = file == kStandardInput ? std::string(kStandardInputLabel) : file;
    return raw ? name : EscapeControls(name);
}

} // namespace

std::string CodeLineWriter::ShownName(const std::string& file) const
{
    return TextName(file, m_format.nullAfterName);
}

std::string CodeLineWriter::FormatName(const std::string& file) const
{
    if (m_format.json)
        return JsonLine().String("file", file).Text();
    return ShownName(file) + (m_format.nullAfterName ? '\0' : '\n');
}

bool CodeLineWriter::WriteName(const std::string& file)
{
    const std::string line = FormatName(file);
    std::fwrite(line.data(), 1, line.size(), m_out);
    return !std::ferror(m_out);
}

CodeLineWriter::CodeLineWriter(std::FILE* out, LineFormat format, const CodeBookNamer* namer)
    : m_out(out), m_format(format), m_namer(namer)
{
}

std::string CodeLineWriter::Format(const std::string& file, const FoundCode& found) const
{
    const double seconds = found.Seconds();
    const std::string name = m_namer ? Cp932ToUtf8(m_namer->Name(found.code)) : std::string();
    if (m_format.json) {
        JsonLine json;
        json.String("file", file);
        if (found.channel != 0)
            json.Integer("channel", found.channel);
        if (found.digit)
            return json.String("symbol", found.code)
                .Seconds("start", found.SecondsOf(*found.start))
                .Seconds("end", found.SecondsOf(*found.end))
                .Text();
        json.Seconds("time", seconds);
        if (found.start && found.end)
            json.Seconds("start", found.SecondsOf(*found.start)).Seconds("end", found.SecondsOf(*found.end));
        return json.String("code", found.code).String("name", name).Text();
    }
    std::string line;
    if (m_format.prefix)
        line += ShownName(file) + (m_format.nullAfterName ? '\0' : ':');
    // The channel as grep -n puts a line number: after the file name, before the line.
    if (found.channel != 0)
        line += std::to_string(found.channel) + ":";
    if (m_format.times) {
        // A code's start: its first digit's, where the detector knows it.
        char number[32];
        std::snprintf(number, sizeof number, "%.3f\t", found.start ? found.SecondsOf(*found.start) : seconds);
        line += number;
    }
    line += found.code;
    if (m_namer && !name.empty())
        line += "\t" + EscapeControls(name);
    return line + "\n";
}

bool CodeLineWriter::Write(const std::string& file, const FoundCode& found, bool flush)
{
    const std::string line = Format(file, found);
    std::fwrite(line.data(), 1, line.size(), m_out);
    return flush ? Flush() : !std::ferror(m_out);
}

bool CodeLineWriter::Flush()
{
    return std::fflush(m_out) == 0 && !std::ferror(m_out);
}

} // namespace sorvel::tools
