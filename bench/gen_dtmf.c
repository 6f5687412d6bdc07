// SPDX-License-Identifier: GPL-3.0-or-later
/* gen_dtmf: writes a mono 16-bit PCM WAV of random DTMF digits and the digit sequence.
 *
 * usage: gen_dtmf SEED SECONDS RATE TONE_MS GAP_MS LEVEL_DBFS OUT.wav DIGITS.txt
 *
 * Each of the two sines has the given peak level, starts at phase 0 and is switched on and
 * off without a ramp, as a plain keypad generator does.
 */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "dtmf_wav.h"

int main(int argc, char** argv)
{
    if (argc != 9) {
        fprintf(stderr, "usage: gen_dtmf SEED SECONDS RATE TONE_MS GAP_MS LEVEL_DBFS OUT.wav DIGITS.txt\n");
        return 2;
    }
    const uint64_t seed = strtoull(argv[1], NULL, 10);
    const double seconds = atof(argv[2]);
    const long rate = atol(argv[3]);
    const long toneMs = atol(argv[4]);
    const long gapMs = atol(argv[5]);
    const double levelDb = atof(argv[6]);
    if (seconds <= 0 || seconds > 7200 || rate < 4000 || rate > 192000 || toneMs <= 0 || gapMs < 0 ||
        levelDb > -6.1) {
        fprintf(stderr,
                "gen_dtmf: argument out of range (level must be below -6 dBFS so the pair cannot clip)\n");
        return 2;
    }
    const size_t toneFrames = (size_t)(rate * toneMs / 1000);
    const size_t gapFrames = (size_t)(rate * gapMs / 1000);
    const size_t slotFrames = toneFrames + gapFrames;
    const size_t digits = (size_t)(seconds * 1000.0) / (size_t)(toneMs + gapMs);
    const size_t frames = digits * slotFrames;
    const double amplitude = 32767.0 * pow(10.0, levelDb / 20.0);

    FILE* wav = fopen(argv[7], "wb");
    FILE* txt = fopen(argv[8], "w");
    if (wav == NULL || txt == NULL) {
        fprintf(stderr, "gen_dtmf: cannot create the output files\n");
        return 1;
    }
    SeedRandom(seed);
    int16_t* slot = calloc(slotFrames, sizeof *slot);
    if (slot == NULL || WriteWavHeader(wav, (uint32_t)rate, (uint32_t)frames) != 0) {
        fprintf(stderr, "gen_dtmf: cannot write %s\n", argv[7]);
        return 1;
    }
    const double twoPi = 2.0 * acos(-1.0);
    for (size_t d = 0; d < digits; ++d) {
        const uint32_t key = NextRandom() % 16;
        const int row = (int)(key / 4);
        const int col = (int)(key % 4);
        for (size_t n = 0; n < toneFrames; ++n) {
            const double t = (double)n / (double)rate;
            const double v = amplitude * (sin(twoPi * kRowHz[row] * t) + sin(twoPi * kColHz[col] * t));
            slot[n] = (int16_t)lrint(v);
        }
        /* the gap part of the slot stays zero from calloc */
        if (WriteSamples(wav, slot, slotFrames) != 0 || fputc(kKeys[row][col], txt) == EOF) {
            fprintf(stderr, "gen_dtmf: write failed\n");
            return 1;
        }
    }
    fputc('\n', txt);
    free(slot);
    if (fclose(wav) != 0 || fclose(txt) != 0) {
        fprintf(stderr, "gen_dtmf: write failed\n");
        return 1;
    }
    return 0;
}
