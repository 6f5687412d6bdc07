// SPDX-License-Identifier: GPL-3.0-or-later
/* spandsp_dtmf: decodes DTMF from raw 8 kHz signed 16-bit native-endian mono with spandsp.
 *
 * usage: spandsp_dtmf FILE.raw
 * Prints the digits found, in order, on one line. Feeds 160-sample (20 ms) chunks, as a
 * telephony stack would; spandsp's own block is 102 samples, so its state crosses calls.
 */
#include <stdint.h>
#include <stdio.h>

#include <spandsp.h>

enum { kChunkSamples = 160 };

static void OnDigits(void* user, const char* digits, int len)
{
    fwrite(digits, 1, (size_t)len, (FILE*)user);
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: spandsp_dtmf FILE.raw\n");
        return 2;
    }
    FILE* in = fopen(argv[1], "rb");
    if (in == NULL) {
        perror(argv[1]);
        return 1;
    }
    dtmf_rx_state_t* rx = dtmf_rx_init(NULL, OnDigits, stdout);
    if (rx == NULL) {
        fprintf(stderr, "spandsp_dtmf: dtmf_rx_init failed\n");
        return 1;
    }
    int16_t buf[kChunkSamples];
    size_t n;
    while ((n = fread(buf, sizeof buf[0], kChunkSamples, in)) > 0)
        dtmf_rx(rx, buf, (int)n);
    const int readError = ferror(in);
    fclose(in);
    dtmf_rx_free(rx);
    if (readError) {
        fprintf(stderr, "spandsp_dtmf: read error on %s\n", argv[1]);
        return 1;
    }
    putchar('\n');
    return 0;
}
