// SPDX-License-Identifier: GPL-3.0-or-later
#include "receive/ReferenceFft.h"

#include <utility>

namespace sorvel::test {

// Runs passes of butterflies over natural-order input, which leaves the output bit-reversed, then
// scales it for dir < 0 and sorts it back. dir changes only the scaling, not the sign of the
// angles; that sign comes from sinTable.
void Fft(const AnalysisTables& tables, double* re, double* im, int n, double dir)
{
    // Descending spans; each group takes one twiddle, the twiddle index running through
    // 0..n/2-1 in bit-reversed order, so the output comes out bit-reversed.
    for (int span = n / 2; span >= 1; span /= 2) {
        int h = 0;
        for (int start = 0; start < n; start += 2 * span) {
            const double wr = tables.cosTable[h];
            const double wi = tables.sinTable[h];
            for (int i = start; i < start + span; ++i) {
                const double tr = re[i + span] * wr - im[i + span] * wi;
                const double ti = re[i + span] * wi + im[i + span] * wr;
                re[i + span] = re[i] - tr;
                im[i + span] = im[i] - ti;
                re[i] = re[i] + tr;
                im[i] = im[i] + ti;
            }
            // Adds one to h from the top bit down, so carries run towards the lower bits: for n =
            // 256, h goes 0, 64, 32, 96, 16.
            int q = n / 4;
            while (h >= q && q > 0) {
                h -= q;
                q /= 2;
            }
            h += q;
        }
    }
    if (dir < 0) {
        for (int i = 0; i < n; ++i) {
            re[i] /= n;
            im[i] /= n;
        }
    }
    int r = 0;
    for (int i = 0; i < n - 1; ++i) {
        // The test lets each pair swap once; a second swap would undo the first.
        if (r >= i) {
            std::swap(re[i], re[r]);
            std::swap(im[i], im[r]);
        }
        int bit = n / 2;
        while (r >= bit && bit > 0) {
            r -= bit;
            bit /= 2;
        }
        r += bit;
    }
}

} // namespace sorvel::test
