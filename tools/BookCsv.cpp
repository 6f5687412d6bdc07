// SPDX-License-Identifier: GPL-3.0-or-later
#include "BookCsv.h"

#include <cctype>

namespace sorvel::tools {

namespace {

// Far above what a 128-byte title or a 512-byte code can be in UTF-8: a longer field is no
// entry, and reading stops before it takes memory without bound.
constexpr std::size_t kMostFieldBytes = 4096;
// More than the two a row needs, so that a row with three is still read whole and reported with
// its count, while a runaway row is stopped.
constexpr std::size_t kMostFields = 16;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// Reads the stream a character at a time and looks one ahead, so a quoted field may run over
// several lines. After a failure the position is in mid-record, so Next must not be called again.
class CsvReader {
  public:
    explicit CsvReader(std::FILE* in) : m_in(in) {}

    // The next record's fields; false at the end of the input or on an error (m_error set).
    bool Next(std::vector<std::string>& fields, std::size_t& line)
    {
        fields.clear();
        for (;;) {
            int ch = std::getc(m_in);
            if (ch == EOF)
                return false;
            if (ch == '\r' && Peek() == '\n')
                ch = std::getc(m_in);
            if (ch == '\n') {
                ++m_line; // an empty line holds no record
                continue;
            }
            std::ungetc(ch, m_in);
            break;
        }
        // Taken before the fields are read, so a record spread over several lines is known by its
        // first.
        line = m_line;
        std::string field;
        bool quoted = false;    // inside a quoted field
        bool wasQuoted = false; // the field was quoted and is closed
        for (;;) {
            int ch = std::getc(m_in);
            if (quoted) {
                if (ch == EOF)
                    return Fail(line, "a quoted field is not closed");
                if (ch == '"') {
                    // Two quotes inside a quoted field stand for one: "a""b" is read as a"b. A
                    // single quote closes the field.
                    if (Peek() == '"') {
                        std::getc(m_in);
                        if (!Add(field, '"'))
                            return false;
                    } else {
                        quoted = false;
                        wasQuoted = true;
                    }
                    continue;
                }
                // The line break belongs to the field here, but still counts for later line
                // numbers.
                if (ch == '\n')
                    ++m_line;
                if (!Add(field, static_cast<char>(ch)))
                    return false;
                continue;
            }
            // CR LF counts as one line end; a CR on its own outside quotes is ordinary text.
            if (ch == '\r' && Peek() == '\n')
                ch = std::getc(m_in);
            // The end of the input also closes a record, so the last row needs no line end.
            if (ch == EOF || ch == '\n' || ch == ',') {
                if (fields.size() == kMostFields)
                    return Fail(line, "too many fields");
                fields.push_back(std::move(field));
                // A moved-from string has unspecified contents, so it is cleared before the next
                // field is built in it.
                field.clear();
                wasQuoted = false;
                if (ch == ',')
                    continue;
                if (ch == '\n')
                    ++m_line;
                // A read error also looks like EOF; without this test a record cut short would
                // pass as complete.
                if (std::ferror(m_in))
                    return Fail(line, "read error");
                return true;
            }
            // Only a comma, a line end or the end of the input may follow a closing quote, so "a"b
            // is refused.
            if (wasQuoted)
                return Fail(m_line, "text after the closing quote of a field");
            if (ch == '"') {
                if (!field.empty())
                    return Fail(m_line, "a quote inside a field that is not quoted");
                quoted = true;
                continue;
            }
            if (!Add(field, static_cast<char>(ch)))
                return false;
        }
    }

    const std::string& Error() const { return m_error; }

  private:
    int Peek()
    {
        const int ch = std::getc(m_in);
        if (ch != EOF)
            std::ungetc(ch, m_in);
        return ch;
    }

    bool Add(std::string& field, char ch)
    {
        // Tested before appending: a field of exactly 4096 bytes passes and the next byte fails.
        if (field.size() == kMostFieldBytes)
            return Fail(m_line, "a field longer than " + std::to_string(kMostFieldBytes) + " bytes");
        field += ch;
        return true;
    }

    bool Fail(std::size_t line, const std::string& why)
    {
        m_error = "line " + std::to_string(line) + ": " + why;
        return false;
    }

    std::FILE* m_in;
    std::size_t m_line = 1;
    std::string m_error;
};

// Takes a copy because it strips and lowercases the fields; "Title,CODE" passes too.
bool IsHeader(std::vector<std::string> fields)
{
    if (fields.size() != 2)
        return false;
    // A byte order mark would otherwise be part of the first name. The array's size includes its
    // final zero, so three bytes are erased.
    if (fields[0].rfind(kByteOrderMark, 0) == 0)
        fields[0].erase(0, sizeof kByteOrderMark - 1);
    for (std::string& f : fields)
        for (char& ch : f)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return fields[0] == "title" && fields[1] == "code";
}

std::string CsvField(std::string_view text)
{
    // Spaces at either end are quoted as well, so that they stay visible as part of the field. The
    // empty test comes first because front and back need a character.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos &&
        (text.empty() || (text.front() != ' ' && text.back() != ' ')))
        return std::string(text);
    std::string quoted = "\"";
    for (const char ch : text)
        quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return quoted + "\"";
}

} // namespace

// On failure, entries keeps the rows read before the bad one, so the caller must discard them.
bool ReadBookCsv(std::FILE* in, std::size_t most, std::vector<CsvEntry>& entries, std::string& reason)
{
    CsvReader reader(in);
    std::vector<std::string> fields;
    std::size_t line = 0;
    if (!reader.Next(fields, line)) {
        reason = reader.Error().empty() ? std::string("no header row \"") + kBookCsvHeader + "\"" : reader.Error();
        return false;
    }
    if (!IsHeader(fields)) {
        reason = "line " + std::to_string(line) + ": the first row must be the header \"" + kBookCsvHeader + "\"";
        return false;
    }
    while (reader.Next(fields, line)) {
        if (fields.size() != 2) {
            reason = "line " + std::to_string(line) + ": " + std::to_string(fields.size()) +
                     " fields where a title and a code belong";
            return false;
        }
        // The header does not count: with no room left, a CSV holding just the header still
        // passes.
        if (entries.size() == most) {
            reason = "line " + std::to_string(line) + ": more entries than a code book holds";
            return false;
        }
        // The fields can be moved out because Next clears the vector before filling it again.
        entries.push_back({std::move(fields[0]), std::move(fields[1]), line});
    }
    // The loop ends the same way at the end of the input and at a malformed record; the error text
    // tells them apart.
    if (!reader.Error().empty()) {
        reason = reader.Error();
        return false;
    }
    return true;
}

std::string CsvRecord(std::string_view first, std::string_view second)
{
    return CsvField(first) + "," + CsvField(second) + "\n";
}

} // namespace sorvel::tools
