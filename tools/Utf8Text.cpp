// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utf8Text.h"

#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace sorvel::tools {

namespace {

// Converts text between CP932 and UTF-8 and makes byte strings fit to print. The exact conversions
// go through Convert, which gives the whole text or nothing, while Cp932ToUtf8 works character by
// character and puts a replacement where one fails. SequenceLength measures one sequence for
// ValidUtf8, which Utf8ToCp932 in turn uses as its test of validity.
constexpr char kReplacement[] = "\xEF\xBF\xBD"; // U+FFFD

// Appends the UTF-8 of the one CP932 character in [p, p + len); false when it is none.
bool AppendCharacter(iconv_t cd, const char* p, std::size_t len, std::string& out)
{
    // The buffer holds the longest CP932 character, so len must be 1 or 2.
    char in[2] = {};
    std::memcpy(in, p, len);
    char* inp = in;
    char utf8[8];
    char* outp = utf8;
    std::size_t inLeft = len;
    std::size_t outLeft = sizeof utf8;
    // Puts the descriptor back in its initial state, so that a failed attempt does not affect the
    // next.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // A lead byte alone is incomplete input and fails here, after which the caller tries it with
    // its trail byte.
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
        return false;
    out.append(utf8, outp);
    return true;
}

// Length of the valid UTF-8 sequence at the start of s, or 0.
std::size_t SequenceLength(std::string_view s)
{
    // Reads the first byte untested, so s must not be empty.
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80)
        return 1;
    std::size_t len = 0;
    uint32_t cp = 0;
    // C0 and C1 are left out because they could begin only overlong forms.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    if (s.size() < len)
        return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E3 81 82 gives 0x3, then 0xC1, then 0x3042.
        cp = cp << 6 | (b & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are no characters.
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // least is indexed by length: E0 80 80 comes to 0, below the 0x800 that three bytes must
    // reach, and is refused.
    if (cp < least[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return 0;
    return len;
}

std::optional<std::string> Convert(const char* to, const char* from, std::string_view text)
{
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string in(text);
    // Four bytes for each input byte leave room for growth: a half-width kana is one byte in CP932
    // and three in UTF-8.
    std::string out(4 * text.size() + 4, '\0');
    char* inp = in.data();
    char* outp = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const bool ok = iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1) &&
                    iconv(cd, nullptr, nullptr, &outp, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    out.resize(static_cast<std::size_t>(outp - out.data()));
    return out;
}

} // namespace

std::optional<std::string> Cp932ToUtf8Exact(std::string_view cp932)
{
    return Convert("UTF-8", "CP932", cp932);
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8)
{
    // iconv takes some invalid UTF-8 for characters; only valid text is converted.
    if (ValidUtf8(utf8) != utf8)
        return std::nullopt;
    return Convert("CP932", "UTF-8", utf8);
}

std::string Cp932ToUtf8(std::string_view cp932)
{
    const iconv_t cd = iconv_open("UTF-8", "CP932");
    // Without a converter ASCII still passes, and each other byte becomes a replacement character.
    const bool canConvert = cd != reinterpret_cast<iconv_t>(-1);
    std::string out;
    for (std::size_t i = 0; i < cp932.size();) {
        const auto byte = static_cast<unsigned char>(cp932[i]);
        if (byte < 0x80) {
            out += cp932[i++];
            continue;
        }
        // A single-byte character (half-width kana) or a lead byte with its trail byte.
        std::size_t len = 0;
        if (canConvert) {
            if (AppendCharacter(cd, &cp932[i], 1, out))
                len = 1;
            else if (i + 1 < cp932.size() && AppendCharacter(cd, &cp932[i], 2, out))
                len = 2;
        }
        if (len == 0) {
            out += kReplacement;
            len = 1;
        }
        // A trail byte can lie in the ASCII range, as 5C does in 83 5C, so it is skipped with its
        // lead byte and not read as a backslash.
        i += len;
    }
    if (canConvert)
        iconv_close(cd);
    return out;
}

std::string ValidUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t len = SequenceLength(bytes.substr(i));
        if (len == 0) {
            out += kReplacement;
            // Moves on by one byte only, so that valid text after a broken lead byte survives: E3
            // 41 gives U+FFFD and then A.
            ++i;
        } else {
            out.append(bytes.substr(i, len));
            i += len;
        }
    }
    return out;
}

std::string EscapeControls(std::string_view utf8)
{
    std::string out;
    for (const char ch : utf8) {
        // As a signed char, a byte from 0x80 up would be negative and pass for a control
        // character.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F) {
            // Room for the backslash, the x, two hex digits and the terminator: a line feed
            // becomes \x0A.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace sorvel::tools
