// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private profile file ("[section]" lines followed by key=value lines), read and edited the
// way the Windows private profile functions treat one, and written back whole.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel {

class ProfileFile {
  public:
    // The profile string buffer holds 260 bytes with its terminator.
    static constexpr std::size_t kMaxStringBytes = 259;
    // Anything larger is not a profile this program wrote: it is read as empty and never replaced.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

    // Reads the file at once. A missing file is an empty profile; an unreadable one too, but
    // then Commit() refuses to replace it, so nothing in it is lost.
    explicit ProfileFile(std::filesystem::path path);

    // The key's value, as ReadString sees it, as a decimal integer: leading blanks, an optional sign and the
    // leading digits count, anything after them is ignored, no digits give 0; the value wraps modulo 2^32
    // like the platform's unsigned accumulation. A missing key gives defaultValue.
    int ReadInt(std::string_view section, std::string_view key, int defaultValue) const;

    // The key's value without surrounding blanks or one pair of enclosing quotes, or
    // defaultValue when the key is missing; either is cut to kMaxStringBytes bytes.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;

    // Sets the key in memory: an existing line is replaced in place, a new key goes after the
    // last key of its section, a new section at the end of the file. Every other line stays as
    // it was. The value ends at its first line break or NUL, so it cannot add lines of its own.
    // Returns false, changing nothing, for a section or key name that could not be read back.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);

    // Replaces the file with the edited text (see WriteFileAtomically). False when nothing
    // was written; error then holds the errno, or kUnreadable for a file that could not be
    // read and is kept as it is.
    static constexpr int kUnreadable = -1;
    bool Commit(int* error = nullptr) const;

  private:
    struct Line {
        std::string text; // without its line end
        std::string eol;  // "\n", "\r\n", or "" for a last line without one
    };
    enum class Source { Missing, Read, Unreadable };

    void Split(const std::string& bytes);
    std::string_view Text(std::size_t index) const;
    std::optional<std::size_t> FindSection(std::string_view section) const;
    std::size_t SectionEnd(std::size_t header) const;
    std::optional<std::string_view> FindValue(std::string_view section, std::string_view key) const;
    std::string Eol() const;

    std::filesystem::path m_path;
    Source m_source = Source::Missing;
    std::vector<Line> m_lines;
};

} // namespace sorvel
