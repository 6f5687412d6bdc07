// SPDX-License-Identifier: GPL-3.0-or-later
/* gen_dtmf: writes a mono 16-bit PCM WAV of random DTMF digits and the digit sequence.
 *
 * usage: gen_dtmf SEED SECONDS RATE TONE_MS GAP_MS LEVEL_DBFS OUT.wav DIGITS.txt
 *
 * Independent of the program's own synthesiser on purpose: the benchmark must not
 * measure the decoder against signals made by the same code. Frequencies are the
 * ITU-T Q.23 ones; each of the two sines has the given peak level, starts at phase 0
 * and is switched on and off without a ramp, as a plain keypad generator does.
 */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const double kRowHz[4] = {697.0, 770.0, 852.0, 941.0};
static const double kColHz[4] = {1209.0, 1336.0, 1477.0, 1633.0};
static const char kKeys[4][4] = {
    {'1', '2', '3', 'A'}, {'4', '5', '6', 'B'}, {'7', '8', '9', 'C'}, {'*', '0', '#', 'D'}};

/* xorshift64*: small, portable and fixed, so a seed gives the same file everywhere. */
static uint64_t g_state;

static uint32_t NextRandom(void)
{
    g_state ^= g_state >> 12;
    g_state ^= g_state << 25;
    g_state ^= g_state >> 27;
    return (uint32_t)((g_state * 2685821657736338717ULL) >> 32);
}

static void PutLe16(unsigned char* p, uint32_t v)
{
    p[0] = (unsigned char)(v & 0xff);
    p[1] = (unsigned char)((v >> 8) & 0xff);
}

static void PutLe32(unsigned char* p, uint32_t v)
{
    PutLe16(p, v & 0xffff);
    PutLe16(p + 2, v >> 16);
}

static int WriteHeader(FILE* f, uint32_t rate, uint32_t frames)
{
    unsigned char h[44];
    const uint32_t dataBytes = frames * 2;
    memcpy(h, "RIFF", 4);
    PutLe32(h + 4, 36 + dataBytes);
    memcpy(h + 8, "WAVEfmt ", 8);
    PutLe32(h + 16, 16);
    PutLe16(h + 20, 1); /* PCM */
    PutLe16(h + 22, 1); /* mono */
    PutLe32(h + 24, rate);
    PutLe32(h + 28, rate * 2);
    PutLe16(h + 32, 2);
    PutLe16(h + 34, 16);
    memcpy(h + 36, "data", 4);
    PutLe32(h + 40, dataBytes);
    return fwrite(h, 1, sizeof h, f) == sizeof h ? 0 : -1;
}

static int WriteSamples(FILE* f, const int16_t* s, size_t n)
{
    unsigned char buf[2];
    for (size_t i = 0; i < n; ++i) {
        PutLe16(buf, (uint16_t)s[i]);
        if (fwrite(buf, 1, 2, f) != 2)
            return -1;
    }
    return 0;
}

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
    g_state = seed ? seed : 1; /* xorshift must not start at 0 */
    int16_t* slot = calloc(slotFrames, sizeof *slot);
    if (slot == NULL || WriteHeader(wav, (uint32_t)rate, (uint32_t)frames) != 0) {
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
