// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keypad's frequencies (ITU-T Q.23): four of the low group, four of the high group.

#include <array>

namespace sorvel {

inline constexpr std::size_t kToneCount = 8; // low group 0-3, high group 4-7
inline constexpr std::array<double, kToneCount> kToneHz = {697, 770, 852, 941, 1209, 1336, 1477, 1633};
// Row by low tone, column by high tone.
inline constexpr char kKeypad[4][4] = {
    {'1', '2', '3', 'A'}, {'4', '5', '6', 'B'}, {'7', '8', '9', 'C'}, {'*', '0', '#', 'D'}};

} // namespace sorvel
