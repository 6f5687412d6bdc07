// SPDX-License-Identifier: GPL-3.0-or-later
/* stamp_stream: copies a raw 16-bit mono stream from standard input to a file and notes
 * when each piece arrived, so that a recording can be put on the monotonic clock.
 *
 * usage: stamp_stream OUT.raw STAMPS.txt
 * STAMPS.txt gets one line per read: "NS FRAMES", NS the CLOCK_MONOTONIC nanoseconds just
 * after the read returned, FRAMES the frames received so far. A frame can only arrive after
 * it was played, so the smallest NS - FRAMES / rate over all lines is the recording's start
 * plus the shortest delivery delay (tone_times.c uses it).
 */
#define _GNU_SOURCE
#include <stdio.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: stamp_stream OUT.raw STAMPS.txt\n");
        return 2;
    }
    FILE* out = fopen(argv[1], "wb");
    FILE* stamps = fopen(argv[2], "w");
    if (!out || !stamps) {
        perror("stamp_stream");
        return 1;
    }
    char buffer[4096];
    long long bytes = 0;
    ssize_t n;
    while ((n = read(STDIN_FILENO, buffer, sizeof buffer)) > 0) {
        struct timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        fwrite(buffer, 1, (size_t)n, out);
        bytes += n;
        fprintf(stamps, "%lld %lld\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec, bytes / 2);
    }
    fclose(out);
    fclose(stamps);
    return 0;
}
