// SPDX-License-Identifier: GPL-3.0-or-later
#include "receive/AnalysisTables.h"

#include <cmath>

#include "send/Symbols.h"

namespace sorvel {

namespace {
// The tables were always built with this rounded pi, not the full-precision one.
constexpr double kTablePi = 3.14159265359;
// Bins of a 512-sample analysis at 11025 Hz, from the frequencies the program sends.
constexpr double kBinFactor = 512.0 / 11025.0;
} // namespace

AnalysisTables::AnalysisTables()
{
    const double s = 0.0078125 * kTablePi;
    for (int i = 0; i < kFftSize; ++i)
        window[i] = 0.5 * (1.0 - std::cos(i * s));
    for (int j = 0; j < kFftSize / 2; ++j) {
        cosTable[j] = std::cos(j * s);
        sinTable[j] = std::sin(-(j * s));
    }
    for (int i = 0; i < 4; ++i) {
        rowBin[i] = static_cast<int16_t>(kRowFreq[i] * kBinFactor);
        colBin[i] = static_cast<int16_t>(kColFreq[i] * kBinFactor);
    }
}

} // namespace sorvel
