// SPDX-License-Identifier: GPL-3.0-or-later
#include "detect/DigitTracker.h"

#include "detect/SineFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace sorvel {
namespace {

// Block tests: each a ratio of powers.
constexpr double kGroupRatio = 3.98;       // 6 dB: the strongest tone of a group over each other one
constexpr double kPairShareMin = 0.35;     // the pair's share of the block's energy (speech guard)
constexpr double kBlockTwist = 19.95; // 13 dB either way, before offsets are corrected for
constexpr double kBlockFloorSlackDb = 6.0; // a block holding part of a tone at the floor still counts
// The block energy's bound on a tone, this many times under the floor: the block holds none.
constexpr double kQuietMargin = 4.0;
// Tone tests, over the whole tone.
constexpr double kMinToneSeconds = 0.031; // 40 ms taken, 23 ms refused
constexpr double kMaxOffset = 0.028;      // relative: 2 % taken, 3.5 % refused
constexpr double kMaxTwistDb = 10.0;      // either way: 8 dB taken
// Speech guard over the whole tone. Voiced speech may put two harmonics near a key's tones, but
// then the rest of its energy stays close by: a tone needs the pair's mean share of the energy
// and a clear lead of each tone over the others of its group. A pair whose frequencies are exact
// may share its blocks with more noise or speech, as such coincidences are rare in speech alone.
constexpr double kToneShareMin = 0.62;
constexpr double kToneGroupDbMin = 8.0; // mean lead over the strongest other tone of its group
constexpr double kExactOffset = 0.0025; // relative, both tones
constexpr double kExactShareMin = 0.42;
// Between those, a pair that stays steady: speech harmonics glide, so their phase steps between
// halves wander where a key's tones turn by the same angle each half, speech added or not.
constexpr double kSteadyOffset = 0.005;
constexpr double kSteadyShareMin = 0.40;
constexpr double kSteadinessMin = 0.95; // |sum of the phase steps| over the sum of their sizes
// A pair that lasts as long as a key press and stays steady is taken though speech covers part of
// it and lowers its share and lead: speech seldom holds two such tones that long. A sustained vowel
// can, but its two harmonics then hold less of the energy than a key under speech keeps.
constexpr double kHeldToneSeconds = 0.065;
constexpr double kHeldOffset = 0.008;
constexpr double kHeldSteadinessMin = 0.93;
constexpr double kHeldGroupDbMin = 7.0;
constexpr double kHeldShareMin = 0.38;
// How well a tone holds: the sum of its phase steps between halves against the sum it would have
// if every step kept the same angle and size, |sum| / sqrt(steps * sum |step|^2). A key's tones stay
// near 1; the steps of a tone that glides turn apart, and those of one whose level moves differ in
// size. It never exceeds the steadiness. Under speech a key keeps 0.76 and more (both tones' mean);
// speech broken up over a long stretch falls under 0.6.
constexpr double kHoldMin = 0.68;
// Talk-off comes mostly from two harmonics of one voice: their frequencies stand as a / b with b
// small, which no key's pair does. b up to 5 puts the voice's pitch at 140 Hz or above; a lower
// voice's harmonics lie too close together to leave a pair this clear. Such a pair is refused
// unless it holds nearly all the energy once the filter's loss at its offset is put back, as a key
// does even when its two tones are off in opposite directions.
constexpr int kMaxHarmonicDenominator = 5;
constexpr double kMaxVoicePitchHz = 400.0;
constexpr double kHarmonicTolerance = 0.002; // relative, on the ratio of the two frequencies
constexpr double kHarmonicCleanShareMin = 0.8;
// A voice's harmonics can hold nearly all the energy too, but they rise and fall with the voice and
// glide with its pitch, where a key's tones keep their level and frequency: a pair on such a ratio
// is taken only if it also holds as a clean key does (0.93 and more; voices measured to 0.91).
// This needs a tone as long as a key press: over fewer steps the pair's tones leak into each other's
// filters, and a clean 40 ms key with its tones 1.5 % apart measures 0.79.
constexpr double kHarmonicHoldMin = 0.91;
// Beyond the 1.5 % a receiver must take, a key is a sender out of tolerance and seldom noisy as
// well, while speech gets there often: a pair this far off is refused when its tones do not hold
// (keys there keep 0.88 and more; speech falls under 0.8 often) and when it lies near a voice's
// harmonics at a wider tolerance. Right on them it is refused unless it is all but clean, from a
// little further out, as a quiet key at 1.5 % may measure that little clean share. A clean key off 2 % in opposite directions measures 0.2 % from a harmonic
// ratio at the closest (* against 4 / 3), with 0.88 of the energy.
constexpr double kSureOffset = 0.015;
// The hold from a little further out: 1.5 % keys measure up to 1.63 %, and a 40 ms one with its
// tones apart holds only 0.80.
constexpr double kFarHoldOffset = 0.0165;
constexpr double kFarHoldMin = 0.85;
constexpr double kFarHarmonicTolerance = 0.01;
constexpr double kOnHarmonicOffset = 0.016;
constexpr double kOnHarmonicTolerance = 0.0018;
constexpr double kOnHarmonicCleanShareMin = 0.88;
// Beyond the 2 % taken as fully as 1.5 %, with room for the measuring error (a clean key at 2 %
// measures up to 2.17 %), a pair must be all but clean: clean keys there keep 0.93 and more.
constexpr double kBeyondOffset = 0.023;
constexpr double kBeyondCleanShareMin = 0.92;
// A tone shorter than the 40 ms a receiver must take, and off its frequencies (an exact pair is rare
// in speech), is a key only if its phase steps stay steady or it is all but clean, and near a voice's
// harmonics at a wider tolerance (its frequencies are measured over fewer blocks) only if it is all
// but clean. A 40 ms key may measure a little under 40 ms, and with its tones 1.5 % apart its steps
// keep only 0.90 (the tones leak into each other's filters), but 0.89 of the energy; such pairs of
// speech keep 0.85 and less.
constexpr double kSureToneSeconds = 0.04;
constexpr double kShortSteadinessMin = 0.95;
constexpr double kShortCleanShareMin = 0.87;
constexpr double kShortHarmonicTolerance = 0.005;
// A key under speech louder than itself seldom holds a block's share, and the other bins of its
// groups catch the voice's harmonics nearby. Four halves (25.5 ms) halve the bins' width: a pair
// the blocks refuse may open on four halves with a smaller share if each of them holds it (four
// halves across an edge or a pause do not), and it then goes on while they or the blocks hold it.
constexpr double kFourShareMin = 0.08;
constexpr double kFourSpanMin = 0.25; // each half's power of either tone against the four's mean
// A burst of speech may cut a key in two, each part taken: the parts of one press stand about
// 20-27 ms apart, where two presses of a key a 40 ms pause apart measure 38 ms and more (a little
// less in strong noise). Tones of one pair closer than this are one key, so a tone is handed on
// only once no part of it can follow.
constexpr double kJoinGapSeconds = 0.03;
// A key's tones keep one frequency and phase for the whole press, where a voice's harmonics
// glide: a pair whose tones, each summed in phase over the tone's inner halves, keep most of their
// halves' power at a frequency within 2.5 Hz of the key's, is taken though speech covers it, if it
// holds and leads its groups. The frequency is searched over a
// wider span, so that a tone coherent only further off is not taken at its key's frequency. Keys
// under speech 6 dB stronger keep 0.83 and more on both tones' mean; speech that gets this far
// stays under 0.8 on one of them, or holds less (0.8 against the keys' 0.83). Over a tone's length
// its frequency is found to a number of hertz, not to a share of it: a low tone under speech,
// which is strongest there, measures up to 2.3 Hz off; speech's pairs that got this far lay 3 Hz
// and more off on one tone.
// Over fewer halves a voice's harmonic keeps in phase more easily: a tone shorter than 45 ms (a key
// cut short by speech; such parts keep 0.97) needs 0.85 on each tone.
constexpr double kCoherentToneSeconds = 0.045;
constexpr double kShortCoherenceMin = 0.85;
constexpr double kCoherentOffsetHz = 2.5;
constexpr double kCoherenceMin = 0.75;     // each tone
constexpr double kMeanCoherenceMin = 0.85; // the two tones' mean
constexpr double kCoherentHoldMin = 0.82;
constexpr double kCoherentGroupDbMin = 7.0;
constexpr int kCoherenceSteps = 8;         // either way, of
constexpr double kCoherenceStep = 0.00075; // relative
// A voice that puts two of its harmonics on a key's frequencies has the rest of its harmonic series
// too: the pitch's other multiples up to 2 kHz (what the rate reduction keeps at every rate), fitted
// with the pair over the tone's inner halves, hold much of the energy the pair leaves, where under a
// key the speech or noise beside it falls on them only by chance (over n samples the series' 2m
// sines catch about 2m / n of it). A pair taken only for its share is refused when, near such a
// ratio, the series holds more than chance by this much of what is left, and is not lost beside the
// pair. Voices measured keep 0.29 and more beyond chance, keys under speech none; a short key beside a
// hum near the series' pitch 0.14.
constexpr double kSeriesTolerance = 0.01; // relative, on the ratio of the two frequencies
constexpr double kSeriesTopHz = 2000.0;
constexpr double kSeriesShareMin = 0.2;
constexpr double kSeriesLevelMin = 0.025; // -16 dB, the series' power against the pair's
constexpr double kSeriesChanceMax = 0.5;
// A pair that leads its groups only a little has the other bins beside it full: speech's harmonics,
// spaced a pitch apart as the keypad's tones are, fill them. Taken for its share alone, such a pair
// must keep each of its tones in phase over its inner halves, near the frequency it measured, as a
// coherent key does: keys there keep 0.77 and more, where voices' pairs fall under 0.72 on one tone.
constexpr double kWeakLeadDb = 12.0;
constexpr double kFloorToleranceDb = 1.0; // a tone measured this far under the floor is at it
constexpr int kMinHits = 3; // blocks holding the pair: a 40 ms tone fills five

double Db(double ratio)
{
    return 10.0 * std::log10(ratio);
}

// The strongest of a group's four powers (the first of equals) and the strongest of the other three.
struct GroupLead {
    int best;
    double rival;
};

[[gnu::always_inline]] inline GroupLead StrongestOfGroup(const double* p)
{
    // Pairs first, then their winners: no branch to mispredict on noise.
    const bool second1 = p[0] < p[1], second3 = p[2] < p[3];
    const double high01 = second1 ? p[1] : p[0], low01 = second1 ? p[0] : p[1];
    const double high23 = second3 ? p[3] : p[2], low23 = second3 ? p[2] : p[3];
    const bool upper = high01 < high23;
    const int best = upper ? (second3 ? 3 : 2) : (second1 ? 1 : 0);
    return {best, std::max(std::min(high01, high23), std::max(low01, low23))};
}

// True when high / low is within tolerance of a / b for a voice's pitch low / b.
bool AreVoiceHarmonics(double lowHz, double highHz, double tolerance)
{
    const double ratio = highHz / lowHz;
    for (int b = 2; b <= kMaxHarmonicDenominator; ++b) {
        if (lowHz / b > kMaxVoicePitchHz)
            continue;
        const double multiple = ratio * b;
        if (std::abs(multiple - std::round(multiple)) <= tolerance * multiple)
            return true;
    }
    return false;
}

} // namespace

DigitTracker::DigitTracker(const ToneBank& bank, const RecentSamples& samples, double rate, double floorDb,
                           ToneSink sink)
    : m_bank(bank), m_samples(samples), m_rate(rate), m_half(bank.HalfLength()), m_sink(std::move(sink))
{
    // A full block of 2H samples of a sine of amplitude A gives |X| = H * A.
    const double amp = std::pow(10.0, (floorDb - kBlockFloorSlackDb) / 20.0);
    m_floorPower = (m_half * amp) * (m_half * amp);
    m_floorDb = floorDb - kFloorToleranceDb;
}

double DigitTracker::PairAmp(const HalfSpectrum& half, int row, int col) const
{
    return std::sqrt(std::norm(std::complex<double>(half.bin[row])) +
                     std::norm(std::complex<double>(half.bin[4 + col])));
}

int DigitTracker::Classify(Block& b, double shareMin) const
{
    const GroupLead low = StrongestOfGroup(b.power.data()), high = StrongestOfGroup(b.power.data() + 4);
    b.row = low.best;
    b.rowRival = low.rival;
    b.col = high.best;
    b.colRival = high.rival;
    const double pr = b.power[b.row], pc = b.power[4 + b.col];
    if (pr < m_floorPower || pc < m_floorPower)
        return -1;
    // Leading the strongest other tone of its group, a tone leads each of them.
    if (pr < kGroupRatio * b.rowRival || pc < kGroupRatio * b.colRival)
        return -1;
    if (pc > kBlockTwist * pr || pr > kBlockTwist * pc)
        return -1;
    // A pure pair over 2H samples: (pr + pc) = H * energy.
    if (pr + pc < shareMin * m_half * b.energy)
        return -1;
    return b.row * 4 + b.col;
}

void DigitTracker::AddHalves(const HalfSpectrum* halves, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        Recent back;
        for (std::size_t d = 1; d <= back.size(); ++d)
            back[d - 1] = i >= d ? &halves[i - d] : &m_recent[d - 1 - i];
        AddHalf(back, halves[i]);
    }
    const std::size_t n = m_recent.size();
    for (std::size_t d = n; d-- > 0;)
        m_recent[d] = d >= count ? m_recent[d - count] : halves[count - 1 - d];
}

void DigitTracker::AddHalf(const Recent& back, const HalfSpectrum& cur)
{
    const HalfSpectrum &prev = *back[0], &before = *back[1];
    if (m_halves++ == 0)
        return;
    Block block;
    block.energy = static_cast<double>(prev.energy) + cur.energy;
    // Over 2H samples no tone's |X|^2 exceeds 2H times their energy: in a block this quiet (with
    // room to spare for rounding) every tone is under the floor, and Classify would refuse it.
    const bool quiet = 2.0 * m_half * block.energy * kQuietMargin < m_floorPower;
    if (!quiet)
        m_bank.BlockPower(prev, cur, block.power);
    const int pair = quiet ? -1 : Classify(block, kPairShareMin);
    // Four halves only where the blocks find nothing, and only to open a tone or to go on with one
    // they opened: a tone the blocks hold keeps its edges and measures as before.
    Block four;
    const int openPair = m_open ? m_tone.row * 4 + m_tone.col : -1;
    const int fourPair = pair < 0 && !quiet && m_halves > back.size() && (!m_open || m_tone.opened4)
                             ? ClassifyFour(back, cur, four)
                             : -1;
    if (fourPair >= 0 && (!m_open || fourPair == openPair)) {
        if (!m_open)
            StartFour(fourPair, back);
        Hit(four, prev, cur);
    } else {
        if (m_open && pair != openPair) {
            if (m_misses == 0) {
                m_tone.ampAfter = PairAmp(cur, m_tone.row, m_tone.col);
                m_tone.haveAfter = true;
            }
            // Another pair ends the tone at once; silence or noise only after a pause.
            if (pair >= 0 || ++m_misses > kMaxMisses)
                Finish();
        }
        if (pair >= 0) {
            if (!m_open)
                Start(pair, before, prev);
            Hit(block, prev, cur);
        }
    }
    if (m_open)
        Keep(cur);
    if (m_waiting && !CanBeJoined(cur.index)) {
        m_sink(*m_waiting);
        m_waiting.reset();
    }
}

bool DigitTracker::CanBeJoined(uint64_t half) const
{
    const double reach = m_waiting->end + kJoinGapSeconds * m_rate;
    // A tone opened after this half starts at the earliest three halves before it (on four halves,
    // less a half for its edge).
    if (static_cast<double>(half) - 2.0 < reach / m_half)
        return true;
    return m_open && m_tone.row == m_waiting->row && m_tone.col == m_waiting->col &&
           (static_cast<double>(m_tone.firstHalf) - 1.0) * m_half < reach;
}

// Four halves joined as BlockPower joins two; the powers and the energy come back on a block's
// scale (a steady tone's power a quarter, the energy half), so that Hit sums them alike.
int DigitTracker::ClassifyFour(const Recent& back, const HalfSpectrum& cur, Block& b) const
{
    const std::array<const HalfSpectrum*, 4> w = {back[2], back[1], back[0], &cur};
    // No tone's |X|^2 over a half exceeds H times the half's energy: a half this quiet cannot hold
    // a tone at the floor (the common case, a tone's edge beside silence), whatever the others do.
    for (const HalfSpectrum* h : w) {
        if (4.0 * m_half * h->energy < kFourSpanMin * m_floorPower)
            return -1;
    }
    // The complex products written out as BlockPower writes them.
    for (std::size_t k = 0; k < kToneCount; ++k) {
        const float sr = m_bank.HalfStep(k).real(), si = m_bank.HalfStep(k).imag();
        float re = w[3]->bin[k].real(), im = w[3]->bin[k].imag();
        for (int i = 2; i >= 0; --i) {
            const float r = w[i]->bin[k].real() + (sr * re - si * im);
            im = w[i]->bin[k].imag() + (sr * im + si * re);
            re = r;
        }
        b.power[k] = (static_cast<double>(re) * re + static_cast<double>(im) * im) / 4.0;
    }
    b.energy = (static_cast<double>(w[0]->energy) + w[1]->energy + w[2]->energy + w[3]->energy) / 2.0;
    const int pair = Classify(b, kFourShareMin);
    if (pair < 0)
        return -1;
    const int row = pair / 4, col = pair % 4;
    // A steady tone puts a quarter of the four halves' amplitude in each.
    for (const HalfSpectrum* h : w) {
        if (std::norm(std::complex<double>(h->bin[row])) * 4.0 < kFourSpanMin * b.power[row] ||
            std::norm(std::complex<double>(h->bin[4 + col])) * 4.0 < kFourSpanMin * b.power[4 + col])
            return -1;
    }
    return pair;
}

void DigitTracker::Start(int pair, const HalfSpectrum& before, const HalfSpectrum& prev)
{
    m_open = true;
    m_misses = 0;
    m_tone = OpenTone{};
    m_tone.row = pair / 4;
    m_tone.col = pair % 4;
    m_tone.firstHalf = prev.index;
    m_tone.fillBefore = prev.index > 0 ? PairAmp(before, m_tone.row, m_tone.col) : 0.0;
    m_tone.fillFirst = PairAmp(prev, m_tone.row, m_tone.col);
    Keep(prev);
}

// The tone starts with the first of the four halves.
void DigitTracker::StartFour(int pair, const Recent& back)
{
    Start(pair, *back[3], *back[2]);
    m_tone.opened4 = true;
    Keep(*back[1]);
    Keep(*back[0]);
}

void DigitTracker::Keep(const HalfSpectrum& half)
{
    OpenTone& t = m_tone;
    if (t.kept < kMaxKeptHalves && half.index == t.firstHalf + t.kept)
        m_kept[t.kept++] = {half.bin[t.row], half.bin[4 + t.col]};
}

// |sum of the halves' values in phase at the tone's frequency times 1 + offset|^2 over count times
// the sum of their |value|^2: 1 for a steady tone at that frequency.
double DigitTracker::Coherence(int which, int k, double offset, std::size_t first, std::size_t count) const
{
    const double shift = -2.0 * std::numbers::pi * kToneHz[k] * offset * m_half / m_rate;
    const std::complex<double> step = std::complex<double>(m_bank.HalfStep(k)) * std::polar(1.0, shift);
    std::complex<double> sum, turn = 1.0;
    double power = 0.0;
    for (std::size_t i = first; i < first + count; ++i) {
        const std::complex<double> v = std::complex<double>(m_kept[i][which]) * turn;
        sum += v;
        power += std::norm(v);
        turn *= step;
    }
    return power > 0.0 ? std::norm(sum) / (count * power) : 0.0;
}

// The best coherence over the offsets searched around centre, over the inner halves (the first and
// the last may hold only part of the tone); offset gets where it was found.
double DigitTracker::BestCoherence(int which, int k, double centre, double& offset) const
{
    const std::size_t all = std::min<std::size_t>(m_tone.kept, m_tone.lastHalf - m_tone.firstHalf + 1);
    const std::size_t first = all > 4 ? 1 : 0;
    double best = 0.0;
    offset = centre;
    for (int i = -kCoherenceSteps; i <= kCoherenceSteps; ++i) {
        const double c = Coherence(which, k, centre + i * kCoherenceStep, first, all - 2 * first);
        if (c > best) {
            best = c;
            offset = centre + i * kCoherenceStep;
        }
    }
    return best;
}

void DigitTracker::Hit(const Block& block, const HalfSpectrum& prev, const HalfSpectrum& cur)
{
    OpenTone& t = m_tone;
    m_misses = 0;
    t.haveAfter = false;
    t.lastHalf = cur.index;
    t.ampLast = PairAmp(cur, t.row, t.col);
    const double pr = block.power[t.row], pc = block.power[4 + t.col];
    const double amp = std::sqrt(pr + pc);
    if (t.hits == 0) {
        t.ampFirst = amp;
        t.rowFirst = pr;
        t.colFirst = pc;
    }
    t.ampSum += amp;
    t.rowPowerSum += pr;
    t.colPowerSum += pc;
    t.ampLatest = amp;
    t.rowLatest = pr;
    t.colLatest = pc;
    ++t.hits;
    const auto turn = [&](int k) { return std::complex<double>(m_bank.Turn(prev, cur, k)); };
    const auto rowTurn = turn(t.row), colTurn = turn(4 + t.col);
    t.rowTurn += rowTurn;
    t.colTurn += colTurn;
    // The turns are floats: their squares in double neither overflow nor need hypot's care.
    const double rowTurnPower = std::norm(rowTurn), colTurnPower = std::norm(colTurn);
    t.rowTurnSize += std::sqrt(rowTurnPower);
    t.colTurnSize += std::sqrt(colTurnPower);
    t.rowTurnPower += rowTurnPower;
    t.colTurnPower += colTurnPower;
    t.rowShareSum += pr / (m_half * block.energy);
    t.colShareSum += pc / (m_half * block.energy);
    // The least of the pair's leads over the others of their groups: over the strongest of them.
    const double lead = std::min(pr / block.rowRival, pc / block.colRival);
    // Multiplied up, kept in range by an exponent of its own: the mean lead in dB then takes one
    // logarithm when the tone ends instead of one a block.
    int exponent = 0;
    t.leadProduct = std::frexp(t.leadProduct * lead, &exponent);
    t.leadExponent += exponent;
}

void DigitTracker::Finish()
{
    m_open = false;
    const OpenTone& t = m_tone;
    if (t.hits < kMinHits)
        return;
    // Means over the blocks inside the tone; the first and last may hold only part of it.
    const bool inner = t.hits >= 3;
    const double n = inner ? t.hits - 2 : t.hits;
    const double amp = (inner ? t.ampSum - t.ampFirst - t.ampLatest : t.ampSum) / n;
    const double rowPower = (inner ? t.rowPowerSum - t.rowFirst - t.rowLatest : t.rowPowerSum) / n;
    const double colPower = (inner ? t.colPowerSum - t.colFirst - t.colLatest : t.colPowerSum) / n;

    // Edges: a half wholly inside the tone has half the full block's amplitude.
    const auto fill = [&](double halfAmp) { return std::clamp(2.0 * halfAmp / amp, 0.0, 1.0); };
    const double h = m_half;
    const double start = t.firstHalf * h + (1.0 - fill(t.fillFirst)) * h - fill(t.fillBefore) * h;
    const double end =
        (t.lastHalf + 1) * h - (1.0 - fill(t.ampLast)) * h + (t.haveAfter ? fill(t.ampAfter) * h : 0.0);
    if (end - start < kMinToneSeconds * m_rate)
        return;

    // Offsets from the mean phase step between halves.
    const auto offsetHz = [&](std::complex<double> turn) {
        return std::arg(turn) * m_rate / (2.0 * std::numbers::pi * h);
    };
    const double rowOffset = offsetHz(t.rowTurn), colOffset = offsetHz(t.colTurn);
    const double offset =
        std::max(std::abs(rowOffset) / kToneHz[t.row], std::abs(colOffset) / kToneHz[4 + t.col]);
    if (offset > kMaxOffset)
        return;
    // The filter's amplitude gain for a tone this far off its frequency.
    const auto gain = [&](double offset) {
        const double x = std::numbers::pi * offset / m_rate;
        return std::abs(x) < 1e-12 ? 1.0 : std::abs(std::sin(2.0 * h * x) / (2.0 * h * std::sin(x)));
    };
    const double rowGain = gain(rowOffset), colGain = gain(colOffset);

    const double share = (t.rowShareSum + t.colShareSum) / t.hits,
                 groupDb = Db(t.leadProduct) / t.hits + t.leadExponent * Db(2.0) / t.hits;
    const double cleanShare =
        (t.rowShareSum / (rowGain * rowGain) + t.colShareSum / (colGain * colGain)) / t.hits;
    const auto steadinessOf = [](std::complex<double> sum, double size) {
        return size > 0.0 ? std::abs(sum) / size : 0.0;
    };
    const double steadiness =
        (steadinessOf(t.rowTurn, t.rowTurnSize) + steadinessOf(t.colTurn, t.colTurnSize)) / 2.0;
    const auto holdOf = [&](std::complex<double> sum, double power) {
        return power > 0.0 ? std::abs(sum) / std::sqrt(t.hits * power) : 0.0;
    };
    const double hold = (holdOf(t.rowTurn, t.rowTurnPower) + holdOf(t.colTurn, t.colTurnPower)) / 2.0;
    if (hold < kHoldMin)
        return;
    const double lowHz = kToneHz[t.row] + rowOffset, highHz = kToneHz[4 + t.col] + colOffset;
    const bool far = offset > kSureOffset;
    const bool shortAndOff = end - start < kSureToneSeconds * m_rate && offset > kExactOffset;
    const double harmonicTolerance =
        far ? kFarHarmonicTolerance : shortAndOff ? kShortHarmonicTolerance : kHarmonicTolerance;
    const bool pressLong = end - start >= kHeldToneSeconds * m_rate;
    if ((cleanShare < kHarmonicCleanShareMin || (pressLong && hold < kHarmonicHoldMin)) &&
        AreVoiceHarmonics(lowHz, highHz, harmonicTolerance))
        return;
    if (offset > kFarHoldOffset && hold < kFarHoldMin)
        return;
    if (offset > kBeyondOffset && cleanShare < kBeyondCleanShareMin)
        return;
    if (offset > kOnHarmonicOffset && cleanShare < kOnHarmonicCleanShareMin &&
        AreVoiceHarmonics(lowHz, highHz, kOnHarmonicTolerance))
        return;
    if (shortAndOff && steadiness < kShortSteadinessMin && cleanShare < kShortCleanShareMin)
        return;
    const bool clear = share >= kToneShareMin;
    const bool exact = offset <= kExactOffset && share >= kExactShareMin;
    const bool steady = offset <= kSteadyOffset && share >= kSteadyShareMin && steadiness >= kSteadinessMin;
    const bool held = pressLong && offset <= kHeldOffset && steadiness >= kHeldSteadinessMin &&
                      groupDb >= kHeldGroupDbMin && share >= kHeldShareMin;
    // Taken for its share alone, a pair must not be part of a voice's harmonic series, nor drift out of
    // phase while it leads its groups little.
    const bool taken =
        held || (groupDb >= kToneGroupDbMin &&
                 (exact || steady ||
                  (clear && (groupDb >= kWeakLeadDb || KeepsInPhase(rowOffset, colOffset)) &&
                   !IsPartOfVoice(lowHz, highHz))));
    if (!taken && !IsCoherent(end - start, groupDb, hold))
        return;

    // Levels with the filter's loss at the measured offset put back; a full-scale sine is 0 dBFS.
    const auto levelDb = [&](double power, double toneGain) {
        return 20.0 * std::log10(std::max(1e-30, std::sqrt(power) / h / toneGain));
    };
    const double lowDb = levelDb(rowPower, rowGain), highDb = levelDb(colPower, colGain);
    if (std::abs(highDb - lowDb) > kMaxTwistDb || lowDb < m_floorDb || highDb < m_floorDb)
        return;

    ToneFound found;
    found.row = t.row;
    found.col = t.col;
    found.start = std::max(0.0, start);
    found.end = end;
    found.lowDb = static_cast<float>(lowDb);
    found.highDb = static_cast<float>(highDb);
    Report(found);
}

// A part of the key that is waiting joins it; anything else hands that on first.
void DigitTracker::Report(const ToneFound& found)
{
    if (m_waiting) {
        ToneFound& w = *m_waiting;
        if (w.row == found.row && w.col == found.col && found.start - w.end < kJoinGapSeconds * m_rate) {
            // Levels: the parts' means over their lengths.
            const double a = w.end - w.start, b = found.end - found.start;
            w.lowDb = static_cast<float>((a * w.lowDb + b * found.lowDb) / (a + b));
            w.highDb = static_cast<float>((a * w.highDb + b * found.highDb) / (a + b));
            w.end = std::max(w.end, found.end);
            return;
        }
        m_sink(w);
    }
    m_waiting = found;
}

bool DigitTracker::IsPartOfVoice(double lowHz, double highHz) const
{
    // The voice's pitch from the nearest ratio a / b, b as AreVoiceHarmonics allows it.
    const double ratio = highHz / lowHz;
    int b = 0;
    double nearest = kSeriesTolerance;
    for (int d = 2; d <= kMaxHarmonicDenominator; ++d) {
        const double multiple = ratio * d;
        const double off = std::abs(multiple - std::round(multiple)) / multiple;
        if (lowHz / d <= kMaxVoicePitchHz && off <= nearest) {
            nearest = off;
            b = d;
        }
    }
    if (b == 0)
        return false;
    const int a = static_cast<int>(std::round(ratio * b));
    const double pitch = (lowHz + highHz) / (a + b);
    std::array<double, kMaxFittedSines> hz{};
    std::size_t sines = 0;
    hz[sines++] = lowHz;
    hz[sines++] = highHz;
    for (int k = 1; k * pitch <= kSeriesTopHz && sines < kMaxFittedSines; ++k) {
        if (k != a && k != b)
            hz[sines++] = k * pitch;
    }
    // The inner halves (the first and the last may hold only part of the tone), the last of them
    // when the tone is long.
    const OpenTone& t = m_tone;
    uint64_t first = t.firstHalf, last = t.lastHalf;
    if (last - first >= 3) {
        ++first;
        --last;
    }
    first = std::max(first, last + 1 - std::min<uint64_t>(last + 1 - first, kMaxKeptHalves));
    const uint64_t from = first * m_half;
    const std::size_t count = static_cast<std::size_t>((last + 1 - first) * m_half);
    std::array<double, kMaxFittedSines> amp{};
    if (!m_samples.Holds(from, count) ||
        !FitSines(m_samples, from, count, m_rate, hz.data(), sines, amp.data()))
        return false;
    double energy = 0.0;
    for (std::size_t i = 0; i < count; ++i)
        energy += static_cast<double>(m_samples.At(from + i)) * m_samples.At(from + i);
    energy /= static_cast<double>(count);
    // Mean powers: a sine of amplitude A has A^2 / 2.
    const double pair = (amp[0] * amp[0] + amp[1] * amp[1]) / 2.0;
    double series = 0.0;
    for (std::size_t k = 2; k < sines; ++k)
        series += amp[k] * amp[k] / 2.0;
    const double left = energy - pair;
    const double chance = 2.0 * static_cast<double>(sines - 2) / static_cast<double>(count);
    // Over too few samples the series would catch anything.
    if (chance > kSeriesChanceMax || left <= 0.0 || series < kSeriesLevelMin * pair)
        return false;
    return (series / left - chance) / (1.0 - chance) >= kSeriesShareMin;
}

bool DigitTracker::KeepsInPhase(double rowOffsetHz, double colOffsetHz) const
{
    double found = 0.0;
    return BestCoherence(0, m_tone.row, rowOffsetHz / kToneHz[m_tone.row], found) >= kCoherenceMin &&
           BestCoherence(1, 4 + m_tone.col, colOffsetHz / kToneHz[4 + m_tone.col], found) >= kCoherenceMin;
}

bool DigitTracker::IsCoherent(double length, double groupDb, double hold) const
{
    const bool shortTone = length < kCoherentToneSeconds * m_rate;
    if (groupDb < kCoherentGroupDbMin || hold < kCoherentHoldMin)
        return false;
    double rowOffset = 0.0, colOffset = 0.0;
    const double row = BestCoherence(0, m_tone.row, 0.0, rowOffset),
                 col = BestCoherence(1, 4 + m_tone.col, 0.0, colOffset);
    return std::abs(rowOffset) * kToneHz[m_tone.row] <= kCoherentOffsetHz &&
           std::abs(colOffset) * kToneHz[4 + m_tone.col] <= kCoherentOffsetHz &&
           std::min(row, col) >= (shortTone ? kShortCoherenceMin : kCoherenceMin) &&
           (row + col) / 2.0 >= kMeanCoherenceMin;
}

void DigitTracker::Flush()
{
    if (m_open)
        Finish();
    if (m_waiting) {
        m_sink(*m_waiting);
        m_waiting.reset();
    }
}

uint64_t DigitTracker::SettledHalf() const
{
    uint64_t settled = m_halves > 2 ? m_halves - 2 : 0;
    if (m_open)
        settled = m_tone.firstHalf > 0 ? m_tone.firstHalf - 1 : 0;
    if (m_waiting)
        settled = std::min(settled, static_cast<uint64_t>(std::max(0.0, m_waiting->start) / m_half));
    return settled;
}

} // namespace sorvel
