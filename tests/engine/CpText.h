// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CP932 bytes of a UTF-8 text, so that tests can state the program's messages legibly.

#include <iconv.h>

#include <string>
#include <string_view>

namespace sorvel::test {

inline std::string Cp932(std::string_view utf8)
{
    iconv_t cd = iconv_open("CP932", "UTF-8");
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    const std::size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1))
        return "<not convertible>";
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace sorvel::test
