// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/QtText.h"

#include <iconv.h>

#include <cerrno>

namespace sorvel::gui {
namespace {

// One conversion with glibc's iconv; `onBad` decides what an unconvertible input unit gives.
class Converter {
  public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in`; an input unit iconv refuses is skipped (unitLength bytes) and `bad` is
    // appended in its place.
    std::string Run(const std::string& in, std::size_t unitLength, const std::string& bad) const
    {
        std::string out;
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            return out;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buffer[256];
        while (srcLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, sizeof buffer - dstLeft);
            if (r != static_cast<std::size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            // EILSEQ or a cut-off sequence at the end: skip one unit.
            const std::size_t skip = std::min(unitLength, srcLeft);
            src += skip;
            srcLeft -= skip;
            out += bad;
        }
        return out;
    }

  private:
    iconv_t m_cd;
};

// A UTF-8 code point's length from its lead byte (1 for a stray continuation byte).
std::size_t Utf8Length(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

QString FromCp932(const std::string& bytes)
{
    static const Converter toUtf8("UTF-8", "CP932");
    const std::string utf8 = toUtf8.Run(bytes, 1, "\xEF\xBF\xBD");
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToCp932(const QString& text)
{
    static const Converter toCp932("CP932", "UTF-8");
    const QByteArray utf8 = text.toUtf8();
    std::string out;
    // Character by character, so that a refused character costs exactly one '?'.
    for (qsizetype i = 0; i < utf8.size();) {
        const std::size_t n = std::min<std::size_t>(Utf8Length(static_cast<unsigned char>(utf8[i])),
                                                    static_cast<std::size_t>(utf8.size() - i));
        out += toCp932.Run(std::string(utf8.constData() + i, n), n, "?");
        i += static_cast<qsizetype>(n);
    }
    return out;
}

int Cp932Length(const QString& text)
{
    return static_cast<int>(ToCp932(text).size());
}

QString LeftCp932(const QString& text, int maxBytes)
{
    int bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype n = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const int len = Cp932Length(text.mid(i, n));
        if (bytes + len > maxBytes)
            break;
        bytes += len;
        i += n;
    }
    return text.left(i);
}

} // namespace sorvel::gui
