// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The five lamps of the status panel as data: where each sits, its label, its colours.
// The host draws each lamp as a 14-pixel circle from (x, 15) to (x + 14, 29) with its label
// at (x + 16, 22 - h / 2), h being the label's text height.

#include <cstdint>

namespace sorvel {

enum class Lamp : int { kDirect, kPlay, kRec, kBuzy, kOver };
constexpr int kLampCount = 5;

struct LampColour {
    uint8_t r, g, b;
    friend bool operator==(const LampColour&, const LampColour&) = default;
};

constexpr LampColour kLampOff{255, 255, 255};
constexpr LampColour kLampBlue{0, 0, 255};
constexpr LampColour kLampRed{255, 0, 0};
constexpr LampColour kLampGrey{192, 192, 192};
constexpr LampColour kLampYellow{255, 255, 0};

constexpr int kLampX[kLampCount] = {30, 110, 180, 250, 330};
constexpr const char* kLampLabel[kLampCount] = {"Direct", "Play", "Rec", "Buzy", "Over"};
constexpr int kLampTop = 15;
constexpr int kLampBottom = 29;
constexpr int kLampDiameter = 14;

constexpr uint32_t kOverLampMs = 300; // the "Over" lamp stays lit this long after a clip

} // namespace sorvel
