// SPDX-License-Identifier: GPL-3.0-or-later
/* gen_keypad: writes a mono 16-bit PCM WAV of random keypad digits, each tone with its own level
 * and frequency factor, and the digit sequence.
 *
 * usage: gen_keypad SEED SECONDS RATE TONE_MS GAP_MS LOW_DBFS HIGH_DBFS LOW_FACTOR HIGH_FACTOR
 *                   OUT.wav DIGITS.txt
 *
 * LOW_DBFS and HIGH_DBFS are the levels of the low-group and high-group sines (a full-scale
 * sine is 0 dBFS), so HIGH - LOW is the twist; the factors move each group's frequencies
 * (1.02 is 2 % high, as a recorder running fast). Every tone starts at a random phase and is
 * switched without a ramp.
 */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "dtmf_wav.h"

int main(int argc, char** argv)
{
    if (argc != 12) {
        fprintf(stderr, "usage: gen_keypad SEED SECONDS RATE TONE_MS GAP_MS LOW_DBFS HIGH_DBFS LOW_FACTOR "
                        "HIGH_FACTOR OUT.wav DIGITS.txt\n");
        return 2;
    }
    const uint64_t seed = strtoull(argv[1], NULL, 10);
    const double seconds = atof(argv[2]);
    const long rate = atol(argv[3]);
    const long toneMs = atol(argv[4]);
    const long gapMs = atol(argv[5]);
    const double lowDb = atof(argv[6]), highDb = atof(argv[7]);
    const double lowFactor = atof(argv[8]), highFactor = atof(argv[9]);
    const double peak = pow(10.0, lowDb / 20.0) + pow(10.0, highDb / 20.0);
    if (seconds <= 0 || seconds > 7200 || rate < 4000 || rate > 192000 || toneMs <= 0 || gapMs < 0 ||
        peak >= 1.0 || lowFactor < 0.5 || lowFactor > 1.5 || highFactor < 0.5 || highFactor > 1.5) {
        fprintf(stderr, "gen_keypad: argument out of range (the two sines together must stay below full scale)\n");
        return 2;
    }
    const size_t toneFrames = (size_t)(rate * toneMs / 1000);
    const size_t gapFrames = (size_t)(rate * gapMs / 1000);
    const size_t digits = (size_t)(seconds * 1000.0) / (size_t)(toneMs + gapMs);
    const size_t frames = digits * (toneFrames + gapFrames);

    FILE* wav = fopen(argv[10], "wb");
    FILE* txt = fopen(argv[11], "w");
    if (wav == NULL || txt == NULL) {
        fprintf(stderr, "gen_keypad: cannot create the output files\n");
        return 1;
    }
    if (WriteWavHeader(wav, (uint32_t)rate, (uint32_t)frames) != 0) {
        fprintf(stderr, "gen_keypad: write failed\n");
        return 1;
    }
    SeedRandom(seed);
    const double twoPi = 2.0 * acos(-1.0);
    const double al = 32767.0 * pow(10.0, lowDb / 20.0), ah = 32767.0 * pow(10.0, highDb / 20.0);
    for (size_t d = 0; d < digits; ++d) {
        const uint32_t key = NextRandom() % 16;
        const double pl = twoPi * (NextRandom() / 4294967296.0), ph = twoPi * (NextRandom() / 4294967296.0);
        const double fl = kRowHz[key / 4] * lowFactor, fh = kColHz[key % 4] * highFactor;
        for (size_t n = 0; n < toneFrames + gapFrames; ++n) {
            const double t = (double)n / (double)rate;
            const double v = n < toneFrames ? al * sin(twoPi * fl * t + pl) + ah * sin(twoPi * fh * t + ph) : 0.0;
            const int16_t sample = (int16_t)lrint(v);
            if (WriteSamples(wav, &sample, 1) != 0) {
                fprintf(stderr, "gen_keypad: write failed\n");
                return 1;
            }
        }
        if (fputc(kKeys[key / 4][key % 4], txt) == EOF) {
            fprintf(stderr, "gen_keypad: write failed\n");
            return 1;
        }
    }
    fputc('\n', txt);
    if (fclose(wav) != 0 || fclose(txt) != 0) {
        fprintf(stderr, "gen_keypad: write failed\n");
        return 1;
    }
    return 0;
}
