// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decides, block by block, whether a keypad pair sounds (every test a ratio, plus an absolute
// floor), follows a pair across blocks, and reports a tone once it has ended: its edges measured
// to a fraction of a half block, its duration, frequency offsets and twist checked over the whole
// tone.

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "detect/RecentSamples.h"
#include "detect/ToneBank.h"

namespace sorvel {

struct ToneFound {
    int row = 0;        // 0-3: low-group tone
    int col = 0;        // 0-3: high-group tone
    double start = 0.0; // in samples of the bank's rate
    double end = 0.0;
    float lowDb = 0.0f;
    float highDb = 0.0f;
};

class DigitTracker {
  public:
    using ToneSink = std::function<void(const ToneFound&)>;

    // samples: the bank's input as it was given to it, the last MaxLookBack() samples at least.
    DigitTracker(const ToneBank& bank, const RecentSamples& samples, double rate, double floorDb, ToneSink sink);
    // Samples before the newest that a tone being decided is looked at again over, at the most.
    static std::size_t MaxLookBack(uint32_t halfLength) { return (kMaxKeptHalves + kMaxMisses + 4) * halfLength; }

    // Consecutive halves, in order, in batches of any size.
    void AddHalves(const HalfSpectrum* halves, std::size_t count);
    // No more halves: a tone still open is ended and reported.
    void Flush();
    // Half index from which every tone not yet reported starts (a lower bound).
    uint64_t SettledHalf() const;

  private:
    // A longer tone's coherence is measured over its first 408 ms (at 8000 Hz).
    static constexpr std::size_t kMaxKeptHalves = 64;
    static constexpr int kMaxMisses = 5; // blocks without the pair that still count as a break, not a pause
    // The halves before the newest, newest first.
    using Recent = std::array<const HalfSpectrum*, 4>;
    // Filled as it is used, not zeroed first: it is made for every half.
    struct Block {
        std::array<double, kToneCount> power; // read only once BlockPower has written it
        double energy;
        int row, col;                          // the strongest tone of each group
        double rowRival, colRival;             // the strongest of the others in each group
    };
    struct OpenTone {
        int row = 0, col = 0;
        uint64_t firstHalf = 0; // first half of the first block that held the pair
        uint64_t lastHalf = 0;  // last half of the last such block
        int hits = 0;
        bool opened4 = false; // opened by a block of four halves, the short blocks refusing it
        std::size_t kept = 0; // halves in m_kept
        double fillBefore = 0.0, fillFirst = 0.0; // pair amplitude of the halves at the start
        double ampLast = 0.0, ampAfter = 0.0;     // and at the end
        bool haveAfter = false;
        double ampSum = 0.0, ampFirst = 0.0, ampLatest = 0.0;
        double rowPowerSum = 0.0, rowFirst = 0.0, rowLatest = 0.0;
        double colPowerSum = 0.0, colFirst = 0.0, colLatest = 0.0;
        std::complex<double> rowTurn, colTurn; // summed phase steps between halves
        double rowTurnSize = 0.0, colTurnSize = 0.0; // summed magnitudes of those steps
        double rowTurnPower = 0.0, colTurnPower = 0.0; // and their summed squared magnitudes
        double rowShareSum = 0.0, colShareSum = 0.0; // each tone's share of each block's energy
        double leadProduct = 1.0;              // each block's lead of the pair within its groups, times
        int leadExponent = 0;                  // 2 to this
    };

    void AddHalf(const Recent& back, const HalfSpectrum& cur);
    int Classify(Block& block, double shareMin) const; // row * 4 + col, or -1
    // The same over the four halves up to cur.
    int ClassifyFour(const Recent& back, const HalfSpectrum& cur, Block& block) const;
    void Keep(const HalfSpectrum& half);
    double Coherence(int which, int k, double offset, std::size_t first, std::size_t count) const;
    double BestCoherence(int which, int k, double centre, double& offset) const;
    void Hit(const Block& block, const HalfSpectrum& prev, const HalfSpectrum& cur);
    void Start(int pair, const HalfSpectrum& before, const HalfSpectrum& prev);
    void StartFour(int pair, const Recent& back);
    void Finish();
    void Report(const ToneFound& found);
    bool CanBeJoined(uint64_t half) const; // whether a tone yet to end may join the waiting one
    bool IsCoherent(double length, double groupDb, double hold) const; // of the open tone
    bool IsPartOfVoice(double lowHz, double highHz) const;              // of the open tone
    // Whether each of the open tone's tones keeps in phase near the frequency it measured.
    bool KeepsInPhase(double rowOffsetHz, double colOffsetHz) const;
    double PairAmp(const HalfSpectrum& half, int row, int col) const;

    const ToneBank& m_bank;
    const RecentSamples& m_samples;
    double m_rate;
    uint32_t m_half;
    double m_floorPower; // |X|^2 of a full block of a sine a little under the floor
    double m_floorDb;    // the tone's measured level below which it is refused
    ToneSink m_sink;

    std::array<HalfSpectrum, 4> m_recent{}; // the last halves of the batches before, newest first
    uint64_t m_halves = 0;                  // halves seen
    bool m_open = false;
    OpenTone m_tone;
    std::optional<ToneFound> m_waiting; // taken, not yet handed on: a part of the same key may follow
    // The open tone's two bins in every half from its first on, the first kMaxKeptHalves of them;
    // apart from OpenTone, which is cleared at every start, and filled before it is read.
    std::array<std::array<std::complex<float>, 2>, kMaxKeptHalves> m_kept;
    int m_misses = 0;
};

} // namespace sorvel
