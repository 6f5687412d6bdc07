// SPDX-License-Identifier: GPL-3.0-or-later
/* gen_keypad: writes a mono 16-bit PCM WAV of random keypad digits, each tone with its own level
 * and frequency factor, and the digit sequence.
 *
 * usage: gen_keypad SEED SECONDS RATE TONE_MS GAP_MS LOW_DBFS HIGH_DBFS LOW_FACTOR HIGH_FACTOR
 *                   OUT.wav DIGITS.txt
 *
 * Independent of the program's own synthesiser. LOW_DBFS and HIGH_DBFS are the levels of the
 * low-group and high-group sines (a full-scale sine is 0 dBFS), so HIGH - LOW is the twist;
 * the factors move each group's frequencies (1.02 is 2 % high, as a recorder running fast).
 * Every tone starts at a random phase and is switched without a ramp.
 */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

static const double kRowHz[4] = {697.0, 770.0, 852.0, 941.0};
static const double kColHz[4] = {1209.0, 1336.0, 1477.0, 1633.0};
static const char kKeys[4][4] = {
    {'1', '2', '3', 'A'}, {'4', '5', '6', 'B'}, {'7', '8', '9', 'C'}, {'*', '0', '#', 'D'}};

/* xorshift64*: small and fixed, so a seed gives the same file everywhere. */
static uint64_t g_state;

static uint32_t NextRandom(void)
{
    g_state ^= g_state >> 12;
    g_state ^= g_state << 25;
    g_state ^= g_state >> 27;
    return (uint32_t)((g_state * 2685821657736338717ULL) >> 32);
}

static void PutLe(unsigned char* p, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = (unsigned char)((v >> (8 * i)) & 0xff);
}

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
    unsigned char h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    PutLe(h + 4, 36 + (uint32_t)frames * 2, 4);
    PutLe(h + 16, 16, 4);
    PutLe(h + 20, 1, 2); /* PCM */
    PutLe(h + 22, 1, 2); /* mono */
    PutLe(h + 24, (uint32_t)rate, 4);
    PutLe(h + 28, (uint32_t)rate * 2, 4);
    PutLe(h + 32, 2, 2);
    PutLe(h + 34, 16, 2);
    h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
    PutLe(h + 40, (uint32_t)frames * 2, 4);
    if (fwrite(h, 1, sizeof h, wav) != sizeof h) {
        fprintf(stderr, "gen_keypad: write failed\n");
        return 1;
    }
    g_state = seed ? seed : 1; /* xorshift must not start at 0 */
    const double twoPi = 2.0 * acos(-1.0);
    const double al = 32767.0 * pow(10.0, lowDb / 20.0), ah = 32767.0 * pow(10.0, highDb / 20.0);
    unsigned char b[2];
    for (size_t d = 0; d < digits; ++d) {
        const uint32_t key = NextRandom() % 16;
        const double pl = twoPi * (NextRandom() / 4294967296.0), ph = twoPi * (NextRandom() / 4294967296.0);
        const double fl = kRowHz[key / 4] * lowFactor, fh = kColHz[key % 4] * highFactor;
        for (size_t n = 0; n < toneFrames + gapFrames; ++n) {
            const double t = (double)n / (double)rate;
            const double v = n < toneFrames ? al * sin(twoPi * fl * t + pl) + ah * sin(twoPi * fh * t + ph) : 0.0;
            PutLe(b, (uint16_t)(int16_t)lrint(v), 2);
            if (fwrite(b, 1, 2, wav) != 2) {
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
