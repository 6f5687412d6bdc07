// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ProfileFile.h"

#include <cerrno>
#include <cstdint>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/AtomicFile.h"

namespace sorvel {

namespace {

// Holds a profile as a list of lines with their own line ends, so that an edit touches its own
// line and leaves the text of the others alone. The constructor reads and splits the file; lookups
// scan m_lines afresh each time, comparing names without regard to ASCII case, and the first match
// wins. WriteString changes memory only. Commit joins the lines and hands them to
// WriteFileAtomically, unless the file could not be read.
constexpr std::string_view kBlanks = " \t\r"; // \r: a stray carriage return before CRLF
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The result is a view into the caller's text, as with the other parsing helpers, so it must not
// outlive that text or a change to the line.
std::string_view TrimLeft(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(kBlanks);
    return first == std::string_view::npos ? std::string_view{} : s.substr(first);
}

std::string_view Trim(std::string_view s)
{
    s = TrimLeft(s);
    // For a string of blanks the search gives npos, and npos + 1 is 0, which leaves an empty view.
    return s.substr(0, s.find_last_not_of(kBlanks) + 1);
}

char AsciiLower(char c)
{
    // Only A to Z are folded, whatever the locale; bytes outside ASCII must match exactly.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

std::optional<std::string_view> SectionName(std::string_view line)
{
    line = TrimLeft(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    // Text after the bracket is ignored, so "[a] x" opens section a. Without a closing bracket the
    // line is no header and the section before it goes on.
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

struct KeyValue {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyValue> KeyLine(std::string_view line)
{
    line = TrimLeft(line);
    if (line.empty() || line.front() == ';' || line.front() == '[')
        return std::nullopt;
    // The first '=' divides the line: "a=b=c" is key a with value "b=c".
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    const std::string_view key = Trim(line.substr(0, eq));
    if (key.empty())
        return std::nullopt;
    return KeyValue{key, Trim(line.substr(eq + 1))};
}

std::string_view Unquote(std::string_view value)
{
    // The size test keeps a lone quote character from being taken as both ends of a pair.
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\''))
        return value.substr(1, value.size() - 2);
    return value;
}

int ParseInt(std::string_view text)
{
    text = TrimLeft(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    uint32_t value = 0; // unsigned, so that overlong digit strings wrap instead of overflowing
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10u + static_cast<uint32_t>(c - '0');
    }
    // Negation is done unsigned as well, so it cannot overflow: "-12abc" gives -12, and
    // "4294967295" comes out as -1.
    return static_cast<int>(negative ? 0u - value : value);
}

// A name is usable only if reading the line back finds it again.
bool UsableName(std::string_view name, std::string_view forbidden)
{
    if (name.empty() || Trim(name) != name)
        return false;
    for (char c : name) {
        if (c == '\r' || c == '\n' || c == '\0' || forbidden.find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

enum class ReadResult { Ok, Missing, Unreadable };

ReadResult ReadWhole(const std::filesystem::path& path, std::string& bytes)
{
    // O_NONBLOCK: a FIFO in the profile's place must not hang the start-up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // Either code means that no file exists under this path, so there is nothing Commit could
    // destroy.
    if (fd < 0)
        return (errno == ENOENT || errno == ENOTDIR) ? ReadResult::Missing : ReadResult::Unreadable;
    struct stat st {};
    ReadResult result = ReadResult::Ok;
    // Asked of the open descriptor, so the file that was checked is the one that is read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result = ReadResult::Unreadable;
    } else {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            // Counts the bytes really read, not the reported size, so a file that grows meanwhile
            // is caught too. Exactly kMaxFileBytes is still accepted.
            if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > ProfileFile::kMaxFileBytes) {
                result = ReadResult::Unreadable;
                break;
            }
            if (n == 0)
                break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    // A partly read file must not pass for a whole profile.
    if (result != ReadResult::Ok)
        bytes.clear();
    return result;
}

} // namespace

ProfileFile::ProfileFile(std::filesystem::path path) : m_path(std::move(path))
{
    std::string bytes;
    switch (ReadWhole(m_path, bytes)) {
    case ReadResult::Ok:
        m_source = Source::Read;
        Split(bytes);
        break;
    case ReadResult::Missing: m_source = Source::Missing; break;
    case ReadResult::Unreadable: m_source = Source::Unreadable; break;
    }
}

void ProfileFile::Split(const std::string& bytes)
{
    std::size_t start = 0;
    // Text that ends in a newline adds no empty line at the end, so joining the lines gives back
    // the same bytes.
    while (start < bytes.size()) {
        const std::size_t nl = bytes.find('\n', start);
        if (nl == std::string::npos) {
            m_lines.push_back({bytes.substr(start), ""});
            break;
        }
        // Only the carriage return right before the newline belongs to the line end; earlier ones
        // stay in the text and are trimmed as blanks when parsed.
        const bool crlf = nl > start && bytes[nl - 1] == '\r';
        const std::size_t end = crlf ? nl - 1 : nl;
        m_lines.push_back({bytes.substr(start, end - start), crlf ? "\r\n" : "\n"});
        start = nl + 1;
    }
}

std::string_view ProfileFile::Text(std::size_t index) const
{
    std::string_view text = m_lines[index].text;
    // The byte order mark is hidden from parsing only. It stays in the stored line and is written
    // back.
    if (index == 0 && text.starts_with(kUtf8Bom))
        text.remove_prefix(kUtf8Bom.size());
    return text;
}

std::optional<std::size_t> ProfileFile::FindSection(std::string_view section) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const auto name = SectionName(Text(i));
        if (name && SameName(*name, section))
            return i;
    }
    return std::nullopt;
}

// Gives the index one past the section's last line: the next header, or the number of lines.
std::size_t ProfileFile::SectionEnd(std::size_t header) const
{
    std::size_t i = header + 1;
    while (i < m_lines.size() && !SectionName(Text(i)))
        ++i;
    return i;
}

std::optional<std::string_view> ProfileFile::FindValue(std::string_view section, std::string_view key) const
{
    const auto header = FindSection(section);
    if (!header)
        return std::nullopt;
    const std::size_t end = SectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i) {
        const auto kv = KeyLine(Text(i));
        if (kv && SameName(kv->key, key))
            return kv->value;
    }
    return std::nullopt;
}

// New lines end like the file's first line does.
std::string ProfileFile::Eol() const
{
    for (const Line& line : m_lines) {
        if (!line.eol.empty())
            return line.eol;
    }
    return "\n";
}

int ProfileFile::ReadInt(std::string_view section, std::string_view key, int defaultValue) const
{
    const auto value = FindValue(section, key);
    // Parses the whole unquoted value, without the length limit of ReadString.
    return value ? ParseInt(Unquote(*value)) : defaultValue;
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const
{
    const auto value = FindValue(section, key);
    // Quotes are taken off a value from the file only; defaultValue is returned with its own.
    const std::string_view text = value ? Unquote(*value) : defaultValue;
    return std::string(text.substr(0, kMaxStringBytes));
}

bool ProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // A key that starts with ';' or '[' would be skipped by KeyLine when read back.
    if (!UsableName(section, "]") || !UsableName(key, "=") || key.front() == ';' || key.front() == '[')
        return false;
    // The explicit length 3 brings the NUL into the set; as a plain literal it would end before
    // it. Without a match the whole value is kept.
    value = value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3)));
    std::string text = std::string(key) + "=" + std::string(value);
    const std::string eol = Eol();

    const auto header = FindSection(section);
    if (!header) {
        // A last line without a line end needs one now, or the new header would be glued to it.
        if (!m_lines.empty() && m_lines.back().eol.empty())
            m_lines.back().eol = eol;
        m_lines.push_back({"[" + std::string(section) + "]", eol});
        m_lines.push_back({std::move(text), eol});
        return true;
    }
    const std::size_t end = SectionEnd(*header);
    // Starts at the header, so a section without keys gets the new one right below it. With the
    // lines "[a]", "x=1", "" and "[b]", after ends at "x=1" and the blank line stays in front of
    // "[b]".
    std::size_t after = *header;
    for (std::size_t i = *header + 1; i < end; ++i) {
        const auto kv = KeyLine(Text(i));
        if (!kv)
            continue;
        if (SameName(kv->key, key)) {
            // Only the text changes; the line keeps its own line end, which may differ from eol.
            m_lines[i].text = std::move(text);
            return true;
        }
        after = i;
    }
    if (m_lines[after].eol.empty())
        m_lines[after].eol = eol;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(after) + 1, Line{std::move(text), eol});
    return true;
}

bool ProfileFile::Commit(int* error) const
{
    // m_lines is empty in this case, so writing it would wipe out a file that merely could not be
    // read.
    if (m_source == Source::Unreadable) {
        if (error)
            *error = kUnreadable;
        return false;
    }
    std::string bytes;
    for (const Line& line : m_lines)
        bytes += line.text + line.eol;
    return WriteFileAtomically(m_path, bytes, error);
}

} // namespace sorvel
