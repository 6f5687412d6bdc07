// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wave format record as Qt describes it.

#include <QAudioFormat>
#include <optional>

#include "sound/WaveFormat.h"

namespace sorvel {

// Nothing for a format Qt cannot carry: not PCM, no channels, no rate, a sample size other
// than 8, 16 or 32 bits, or a block alignment that does not match.
std::optional<QAudioFormat> ToQAudioFormat(const WaveFormat& format);

} // namespace sorvel
