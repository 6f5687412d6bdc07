// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-block loops of the analysis are built twice, for the baseline instruction set and
// for AVX2, and the one the processor can run is chosen when the program loads. Both perform
// the same IEEE operations in every lane: AVX2 brings no fused multiply-add with it, and the
// build contracts nothing (-ffp-contract=off), so results are bit for bit the same.
// SORVEL_BASELINE_ONLY builds the baseline loops alone (the sanitizer build does, so that the
// tests run both builds: the AVX2 one in the normal build on a processor that has it).
#if defined(SORVEL_BASELINE_ONLY)
#define SORVEL_BLOCK_LOOP
#else
#define SORVEL_BLOCK_LOOP __attribute__((target_clones("avx2", "default")))
#endif
