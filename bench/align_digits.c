// SPDX-License-Identifier: GPL-3.0-or-later
/* align_digits: scores a decoded digit sequence against the one that was sent.
 *
 * usage: align_digits TRUTH.txt DECODED.txt
 * Whitespace in either file is ignored. A minimum edit-distance alignment (unit costs,
 * matches preferred on ties) splits the result into correct, substituted, missed
 * (sent but absent) and extra (decoded but never sent) digits. Prints one line:
 *   correct substituted missed extra sent decoded
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

/* A run-away decoder can print far more than was sent; keep the table bounded. */
enum { kMaxCells = 400 * 1000 * 1000 };

static char* ReadDigits(const char* path, size_t* len)
{
    FILE* f = fopen(path, "rb");
    if (f == NULL) {
        perror(path);
        return NULL;
    }
    size_t cap = 4096, n = 0;
    char* s = malloc(cap);
    int c;
    while (s != NULL && (c = fgetc(f)) != EOF) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        if (n == cap) {
            char* t = realloc(s, cap *= 2);
            if (t == NULL) {
                free(s);
                s = NULL;
                break;
            }
            s = t;
        }
        s[n++] = (char)c;
    }
    fclose(f);
    *len = n;
    return s;
}

enum { kDiag, kUp, kLeft }; /* kUp: a sent digit is missed; kLeft: an extra decoded digit */

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: align_digits TRUTH.txt DECODED.txt\n");
        return 2;
    }
    size_t n, m;
    char* a = ReadDigits(argv[1], &n);
    char* b = ReadDigits(argv[2], &m);
    if (a == NULL || b == NULL)
        return 1;
    if ((double)(n + 1) * (double)(m + 1) > kMaxCells) {
        fprintf(stderr, "align_digits: %zu sent against %zu decoded is too large to align\n", n, m);
        return 3;
    }
    unsigned char* dir = malloc((n + 1) * (m + 1));
    uint32_t* prev = malloc((m + 1) * sizeof *prev);
    uint32_t* cur = malloc((m + 1) * sizeof *cur);
    if (dir == NULL || prev == NULL || cur == NULL) {
        fprintf(stderr, "align_digits: out of memory\n");
        return 1;
    }
    for (size_t j = 0; j <= m; ++j) {
        prev[j] = (uint32_t)j;
        dir[j] = kLeft;
    }
    for (size_t i = 1; i <= n; ++i) {
        unsigned char* row = dir + i * (m + 1);
        cur[0] = (uint32_t)i;
        row[0] = kUp;
        for (size_t j = 1; j <= m; ++j) {
            uint32_t best = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            unsigned char d = kDiag;
            if (prev[j] + 1 < best) {
                best = prev[j] + 1;
                d = kUp;
            }
            if (cur[j - 1] + 1 < best) {
                best = cur[j - 1] + 1;
                d = kLeft;
            }
            cur[j] = best;
            row[j] = d;
        }
        uint32_t* t = prev;
        prev = cur;
        cur = t;
    }
    size_t correct = 0, substituted = 0, missed = 0, extra = 0;
    size_t i = n, j = m;
    while (i > 0 || j > 0) {
        const unsigned char d = dir[i * (m + 1) + j];
        if (i > 0 && j > 0 && d == kDiag) {
            if (a[i - 1] == b[j - 1])
                ++correct;
            else
                ++substituted;
            --i;
            --j;
        } else if (i > 0 && (d == kUp || j == 0)) {
            ++missed;
            --i;
        } else {
            ++extra;
            --j;
        }
    }
    printf("%zu %zu %zu %zu %zu %zu\n", correct, substituted, missed, extra, n, m);
    free(dir);
    free(prev);
    free(cur);
    free(a);
    free(b);
    return 0;
}
