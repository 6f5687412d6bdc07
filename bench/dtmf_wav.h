// SPDX-License-Identifier: GPL-3.0-or-later
/* What the benchmarks' signal generators share: the keypad's frequencies (ITU-T Q.23), a
 * small fixed random generator, and the writing of a mono 16-bit PCM WAV file.
 *
 * Independent of the program's own synthesiser on purpose: a benchmark must not measure the
 * decoder against signals made by the same code.
 */
#ifndef SORVEL_BENCH_DTMF_WAV_H
#define SORVEL_BENCH_DTMF_WAV_H

#include <stdint.h>
#include <stdio.h>
#include <string.h>

static const double kRowHz[4] = {697.0, 770.0, 852.0, 941.0};
static const double kColHz[4] = {1209.0, 1336.0, 1477.0, 1633.0};
static const char kKeys[4][4] = {
    {'1', '2', '3', 'A'}, {'4', '5', '6', 'B'}, {'7', '8', '9', 'C'}, {'*', '0', '#', 'D'}};

/* xorshift64*: small, portable and fixed, so a seed gives the same file everywhere. */
static uint64_t g_state;

static void SeedRandom(uint64_t seed)
{
    g_state = seed ? seed : 1; /* xorshift must not start at 0 */
}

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

/* The header of a mono 16-bit PCM WAV file of `frames` frames; 0 when written. */
static int WriteWavHeader(FILE* f, uint32_t rate, uint32_t frames)
{
    unsigned char h[44];
    const uint32_t dataBytes = frames * 2;
    memcpy(h, "RIFF", 4);
    PutLe(h + 4, 36 + dataBytes, 4);
    memcpy(h + 8, "WAVEfmt ", 8);
    PutLe(h + 16, 16, 4);
    PutLe(h + 20, 1, 2); /* PCM */
    PutLe(h + 22, 1, 2); /* mono */
    PutLe(h + 24, rate, 4);
    PutLe(h + 28, rate * 2, 4);
    PutLe(h + 32, 2, 2);
    PutLe(h + 34, 16, 2);
    memcpy(h + 36, "data", 4);
    PutLe(h + 40, dataBytes, 4);
    return fwrite(h, 1, sizeof h, f) == sizeof h ? 0 : -1;
}

/* Samples in little-endian order, whatever the machine's; 0 when written. */
static int WriteSamples(FILE* f, const int16_t* s, size_t n)
{
    unsigned char b[2];
    for (size_t i = 0; i < n; ++i) {
        PutLe(b, (uint16_t)s[i], 2);
        if (fwrite(b, 1, 2, f) != 2)
            return -1;
    }
    return 0;
}

#endif
