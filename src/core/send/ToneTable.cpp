// SPDX-License-Identifier: GPL-3.0-or-later
#include "send/ToneTable.h"

#include <cmath>

#include "shell/Settings.h"

namespace sorvel {

CWaveIO g_singleTone[8];
CWaveIO g_tone[kToneCount];

namespace {

constexpr double kTwoOverRate = 2.0 / 11025.0;

bool PrepareBuffer(CWaveIO& wave)
{
    wave.SetFormat(kSampleRate, 1, 16, nullptr);
    return wave.Allocate(kToneSamples);
}

// The phase product is formed left to right in extended precision, as the sample values
// were always computed; the first samples of every tone depend on it.
int16_t SineSample(uint32_t n, double freq)
{
    long double x = static_cast<long double>(n) * kPi;
    x *= freq;
    x *= kTwoOverRate;
    return static_cast<int16_t>(std::trunc(kToneAmplitude * std::sin(static_cast<double>(x))));
}

} // namespace

ToneBuildResult BuildToneTable()
{
    ToneBuildResult result;

    for (int j = 0; j < 8; ++j) {
        const double f = j < 4 ? kRowFreq[j] : kColFreq[j - 4];
        CWaveIO& wave = g_singleTone[j];
        if (!PrepareBuffer(wave)) {
            ++result.failures;
            break; // the remaining single tones stay empty
        }
        int16_t* s = wave.Samples16();
        for (uint32_t n = 0; n < kToneSamples; ++n)
            s[n] = SineSample(n, f);
    }

    for (int k = 0; k < kToneCount; ++k) {
        CWaveIO& wave = g_tone[k];
        if (!PrepareBuffer(wave)) {
            ++result.failures;
            break; // it and the remaining ones stay empty
        }
        int16_t* s = wave.Samples16();
        if (k == kPauseSymbol) {
            for (uint32_t n = 0; n < kToneSamples; ++n)
                s[n] = 0;
            continue;
        }
        const int16_t* row = g_singleTone[k / 4].Samples16();
        const int16_t* col = g_singleTone[4 + k % 4].Samples16();
        if (!row || !col) {
            ++result.failures;
            continue;
        }
        for (uint32_t n = 0; n < kToneSamples; ++n)
            s[n] = static_cast<int16_t>(row[n] + col[n]);
    }
    return result;
}

} // namespace sorvel
