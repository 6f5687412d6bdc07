// SPDX-License-Identifier: GPL-3.0-or-later
#include "send/Symbols.h"

namespace sorvel {

// Translates between code bytes and tone indices by position in kSymbolChars, so '0' is index 13,
// not 0.
int16_t SymbolIndex(char ch)
{
    if (ch == kPauseChar)
        return kPauseSymbol;
    for (int16_t i = 0; i < kDigitCount; ++i) {
        if (kSymbolChars[i] == ch)
            return i;
    }
    return -1;
}

char SymbolChar(int index)
{
    if (index < 0 || index >= kDigitCount)
        return 0;
    return kSymbolChars[index];
}

} // namespace sorvel
