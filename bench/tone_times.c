// SPDX-License-Identifier: GPL-3.0-or-later
/* tone_times: where the tones of a recording begin and end, on the monotonic clock.
 *
 * usage: tone_times RECORDING.raw STAMPS.txt RATE
 * RECORDING.raw is 16-bit mono at RATE, STAMPS.txt the arrival notes of stamp_stream.c.
 * A tone is a stretch of samples above a quarter of the loudest one, ending where 500
 * frames in a row stay below it (a DTMF pair crosses the threshold many times a
 * millisecond, a key tone's lead-in and tail are silent for thousands of frames).
 * Prints one line per tone: "ONSET_NS END_NS ONSET_FRAME END_FRAME", END the frame after
 * its last loud one.
 */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: tone_times RECORDING.raw STAMPS.txt RATE\n");
        return 2;
    }
    const double rate = atof(argv[3]);
    FILE* raw = fopen(argv[1], "rb");
    FILE* stamps = fopen(argv[2], "r");
    if (!raw || !stamps || rate <= 0) {
        perror("tone_times");
        return 1;
    }
    fseek(raw, 0, SEEK_END);
    const long frames = ftell(raw) / 2;
    fseek(raw, 0, SEEK_SET);
    short* s = malloc((size_t)(frames > 0 ? frames : 1) * sizeof *s);
    if (!s || fread(s, 2, (size_t)frames, raw) != (size_t)frames) {
        fprintf(stderr, "tone_times: cannot read %s\n", argv[1]);
        return 1;
    }

    double origin = 0;
    int haveOrigin = 0;
    long long ns, got;
    while (fscanf(stamps, "%lld %lld", &ns, &got) == 2) {
        const double start = (double)ns - (double)got * 1e9 / rate;
        if (!haveOrigin || start < origin)
            origin = start;
        haveOrigin = 1;
    }
    if (!haveOrigin) {
        fprintf(stderr, "tone_times: no stamps in %s\n", argv[2]);
        return 1;
    }

    int peak = 0;
    for (long i = 0; i < frames; ++i)
        if (abs(s[i]) > peak)
            peak = abs(s[i]);
    const int threshold = peak / 4;
    if (threshold == 0)
        return 0;
    long onset = -1, last = -1;
    for (long i = 0; i <= frames; ++i) {
        const int loud = i < frames && abs(s[i]) > threshold;
        if (loud) {
            if (onset < 0)
                onset = i;
            last = i;
        } else if (onset >= 0 && (i == frames || i - last >= 500)) {
            printf("%.0f %.0f %ld %ld\n", origin + (double)onset * 1e9 / rate,
                   origin + (double)(last + 1) * 1e9 / rate, onset, last + 1);
            onset = -1;
        }
    }
    free(s);
    return 0;
}
