// SPDX-License-Identifier: GPL-3.0-or-later
#include "send/SendStream.h"

#include <cstring>

#include "send/Symbols.h"
#include "send/ToneTable.h"
#include "shell/Settings.h"

namespace sorvel {

// Cuts sends and key tones out of the g_tone buffers, which BuildToneTable must have filled
// beforehand. Both builders format the wave and zero its lead-in, then append pieces in playing
// order and end with the tail silence. Settings in milliseconds become whole frames first, the
// fraction dropped: 50 ms is 551250 / 1000 = 551 frames.
uint32_t MsToFrames(int16_t ms)
{
    const int32_t product = static_cast<int32_t>(ms) * static_cast<int32_t>(kSampleRate);
    // A negative setting wraps before the division: -1 ms gives 4294956271 / 1000 = 4294956
    // frames.
    return static_cast<uint32_t>(product) / 1000u;
}

namespace {

bool StartWithLeadIn(CWaveIO& wave, WaveNotify* window)
{
    wave.SetFormat(kSampleRate, 1, 16, window);
    if (!wave.Allocate(kLeadInFrames))
        return false;
    std::memset(wave.Lock(), 0, wave.ByteLength());
    return true;
}

} // namespace

bool BuildSendStream(CWaveIO& wave, std::string_view code, int16_t markMs, int16_t blankMs,
                     WaveNotify* window)
{
    return BuildSendStreamOfFrames(wave, code, MsToFrames(markMs), MsToFrames(blankMs), window);
}

bool BuildSendStreamOfFrames(CWaveIO& wave, std::string_view code, uint32_t mark, uint32_t blank,
                             WaveNotify* window)
{
    if (!StartWithLeadIn(wave, window))
        return false;
    for (char byte : code) {
        const int16_t i = SymbolIndex(byte);
        if (i < 0)
            continue;
        // '_' is a symbol too, so it adds mark frames of silence and then the gap.
        if (!wave.Append(g_tone[i], mark) || !wave.Append(g_tone[kPauseSymbol], blank))
            return false;
    }
    return wave.Append(g_tone[kPauseSymbol], kTailFrames);
}

KeyToneBuild BuildKeyToneStream(CWaveIO& wave, int16_t symbol, int16_t directMs, WaveNotify* window)
{
    // The range is tested first, so a refused symbol leaves wave as it was.
    if (symbol < 0 || symbol >= kDigitCount || !StartWithLeadIn(wave, window))
        return KeyToneBuild::kNoTone;
    if (!wave.Append(g_tone[symbol], MsToFrames(directMs)))
        return KeyToneBuild::kNoTone;
    if (!wave.Append(g_tone[kPauseSymbol], kTailFrames))
        return KeyToneBuild::kNoTail;
    return KeyToneBuild::kOk;
}

} // namespace sorvel
