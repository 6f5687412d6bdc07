// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The DTMF alphabet: sixteen digits in row-major keypad order and the pause character.

#include <cstdint>

namespace sorvel {

constexpr char kSymbolChars[] = "123A456B789C*0#D"; // index order, 16 characters
constexpr int16_t kPauseSymbol = 16;                // '_', sounds as silence
constexpr char kPauseChar = '_';
constexpr int kDigitCount = 16;
constexpr int kToneCount = 17; // the digits and the pause

constexpr double kRowFreq[4] = {701.5, 771.5, 857.5, 935.4};     // Hz
constexpr double kColFreq[4] = {1216.0, 1332.0, 1472.0, 1645.5}; // Hz

// Symbol index of one code byte: 0-15, 16 for '_', -1 for anything else (exact byte).
int16_t SymbolIndex(char ch);

// Character of a digit index 0-15; NUL for any other index, the pause included.
char SymbolChar(int index);

} // namespace sorvel
