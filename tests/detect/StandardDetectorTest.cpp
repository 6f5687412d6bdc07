// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "detect/DetectorRun.h"
#include "detect/KeypadSignal.h"
#include "detect/StandardDetector.h"

namespace sorvel {
namespace {

using test::Detect;
using test::kAllKeys;
using test::KeypadSignal;
using test::KeypadTone;
using test::Symbols;

constexpr uint32_t kRates[] = {8000, 11025, 44100, 48000};

// Every key once, each as pattern, with gaps of gapMs.
KeypadSignal AllKeys(uint32_t rate, KeypadTone pattern, double gapMs = 60)
{
    KeypadSignal s(rate);
    s.Silence(200).Keys(kAllKeys, pattern, gapMs).Silence(200);
    return s;
}

KeypadTone Offset(double low, double high)
{
    KeypadTone t;
    t.lowFactor = low;
    t.highFactor = high;
    return t;
}

KeypadTone Levels(double lowDb, double highDb)
{
    KeypadTone t;
    t.lowDb = lowDb;
    t.highDb = highDb;
    return t;
}

KeypadTone Lasting(double ms)
{
    KeypadTone t;
    t.ms = ms;
    return t;
}

// A 40 ms tone whose two tones are off in opposite directions.
KeypadTone Apart40ms(double low, double high)
{
    KeypadTone t = Offset(low, high);
    t.ms = 40;
    return t;
}

struct LimitCase {
    std::string name;
    std::function<KeypadSignal(uint32_t)> make;
    std::string expected;
    std::size_t mayMiss = 0; // digits of expected that may be missing; none may be added
};

void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string kKeys(kAllKeys);

const LimitCase kLimitCases[] = {
    {"Offset_Plus1_5", [](uint32_t r) { return AllKeys(r, Offset(1.015, 1.015)); }, kKeys},
    {"Offset_Minus1_5", [](uint32_t r) { return AllKeys(r, Offset(0.985, 0.985)); }, kKeys},
    {"Offset_Plus2", [](uint32_t r) { return AllKeys(r, Offset(1.02, 1.02)); }, kKeys},
    {"Offset_Minus2", [](uint32_t r) { return AllKeys(r, Offset(0.98, 0.98)); }, kKeys},
    {"Offset_Apart2", [](uint32_t r) { return AllKeys(r, Offset(0.98, 1.02)); }, kKeys},
    {"Offset_Plus3_5", [](uint32_t r) { return AllKeys(r, Offset(1.035, 1.035)); }, ""},
    {"Offset_Minus3_5", [](uint32_t r) { return AllKeys(r, Offset(0.965, 0.965)); }, ""},
    {"Offset_LowOnly3_5", [](uint32_t r) { return AllKeys(r, Offset(1.035, 1.0)); }, ""},
    {"Offset_HighOnly3_5", [](uint32_t r) { return AllKeys(r, Offset(1.0, 0.965)); }, ""},
    {"Tone_40ms", [](uint32_t r) { return AllKeys(r, Lasting(40), 40); }, kKeys},
    {"Tone_40ms_Apart1_5", [](uint32_t r) { return AllKeys(r, Apart40ms(1.015, 0.985), 40); }, kKeys},
    {"Tone_40ms_Apart1_5Other", [](uint32_t r) { return AllKeys(r, Apart40ms(0.985, 1.015), 40); }, kKeys},
    {"Tone_23ms", [](uint32_t r) { return AllKeys(r, Lasting(23), 40); }, ""},
    {"Tone_15ms", [](uint32_t r) { return AllKeys(r, Lasting(15), 40); }, ""},
    {"Break_10ms",
     [](uint32_t r) {
         KeypadSignal s(r);
         s.Silence(100);
         for (char key : std::string("159#")) {
             KeypadTone t;
             t.key = key;
             t.ms = 50;
             s.Tone(t).Silence(10).Tone(t).Silence(100);
         }
         return s;
     },
     "159#"},
    {"Pause_40ms",
     [](uint32_t r) {
         KeypadSignal s(r);
         s.Silence(100).Keys("111000DD", Lasting(60), 40).Silence(100);
         return s;
     },
     "111000DD"},
    {"Twist_High4", [](uint32_t r) { return AllKeys(r, Levels(-14, -10)); }, kKeys},
    {"Twist_Low4", [](uint32_t r) { return AllKeys(r, Levels(-10, -14)); }, kKeys},
    {"Twist_High8", [](uint32_t r) { return AllKeys(r, Levels(-18, -10)); }, kKeys},
    {"Twist_Low8", [](uint32_t r) { return AllKeys(r, Levels(-10, -18)); }, kKeys},
    {"Twist_High14", [](uint32_t r) { return AllKeys(r, Levels(-24, -10)); }, ""},
    {"Twist_Low14", [](uint32_t r) { return AllKeys(r, Levels(-10, -24)); }, ""},
    {"Level_3dBFS", [](uint32_t r) { return AllKeys(r, Levels(-9, -9)); }, kKeys}, // -3 dBFS peak
    {"Level_20dBFS", [](uint32_t r) { return AllKeys(r, Levels(-20, -20)); }, kKeys},
    {"Level_40dBFS", [](uint32_t r) { return AllKeys(r, Levels(-40, -40)); }, kKeys},
    {"Level_50dBFS", [](uint32_t r) { return AllKeys(r, Levels(-50, -50)); }, kKeys},
    {"Level_60dBFS", [](uint32_t r) { return AllKeys(r, Levels(-60, -60)); }, ""},
    {"Noise_20dB", [](uint32_t r) { return AllKeys(r, KeypadTone{}).AddNoise(20, 1); }, kKeys},
    {"Noise_10dB", [](uint32_t r) { return AllKeys(r, KeypadTone{}).AddNoise(10, 2); }, kKeys},
    {"Noise_3dB", [](uint32_t r) { return AllKeys(r, KeypadTone{}).AddNoise(3, 3); }, kKeys},
    // At 8000 Hz all the noise falls in the band the detector sees.
    {"Noise_0dB", [](uint32_t r) { return AllKeys(r, KeypadTone{}).AddNoise(0, 4); }, kKeys, 2},
};

// Every key, each tone factor off its frequency, beside a 150 Hz hum as strong as the pair: the
// pair holds about half of each block's energy, too little to be clear.
KeypadSignal UnderHum(uint32_t rate, double factor, double ms, double waver = 0)
{
    KeypadTone t = Offset(factor, factor);
    t.ms = ms;
    t.lowDb = t.highDb = -13;
    t.waver = waver;
    t.waverHz = 40;
    return AllKeys(rate, t).AddHum(150, 0);
}

// Every key, clean, each tone factor off its frequency, ms long, its pitch swinging waver either way
// 40 times a second, and its level dropping by dropDb after dropMs.
KeypadSignal Moving(uint32_t rate, double factor, double ms, double waver, double dropMs = 0, double dropDb = 0)
{
    KeypadTone t = Offset(factor, factor);
    t.ms = ms;
    t.waver = waver;
    t.waverHz = 40;
    t.dropMs = dropMs;
    t.dropDb = dropDb;
    return AllKeys(rate, t);
}

// Keys 4, 8, 7 and 0 with their tones at two harmonics of one voice, as speech puts them: 5 and 8
// times 153.1 Hz, 5 and 8 times 168 Hz, 5 and 7 times 170 Hz and 191 Hz. Alike: both tones off by
// the low tone's factor, as a recorder running fast would put them, which no voice's harmonics are.
// Sway: both levels rise and fall together, as a voice's harmonics do with its loudness.
KeypadSignal VoiceHarmonics(uint32_t rate, bool alike, bool underHum, double sway = 0)
{
    struct Pair {
        char key;
        int lowTimes, highTimes;
        double pitchHz;
    };
    static constexpr Pair kPairs[] = {{'4', 5, 8, 153.1}, {'8', 5, 8, 168.0}, {'7', 5, 7, 170.0}, {'0', 5, 7, 191.0}};
    static constexpr double kRowHz[4] = {697, 770, 852, 941};
    static constexpr double kColHz[4] = {1209, 1336, 1477, 1633};
    KeypadSignal s(rate);
    s.Silence(200);
    for (const Pair& p : kPairs) {
        const std::size_t k = kAllKeys.find(p.key);
        KeypadTone t;
        t.key = p.key;
        t.lowDb = t.highDb = -13;
        t.lowFactor = p.lowTimes * p.pitchHz / kRowHz[k / 4];
        t.highFactor = alike ? t.lowFactor : p.highTimes * p.pitchHz / kColHz[k % 4];
        t.sway = sway;
        t.swayHz = 30;
        s.Tone(t).Silence(60);
    }
    s.Silence(200);
    if (underHum)
        s.AddHum(150, 5); // the pair still holds most of the energy: clear
    return s;
}

// Keys 7 and 0, 80 ms, their tones 1.2 % high and 0.6 % low: 0.3-0.45 % off 7 / 5, as a voice's 5th
// and 7th harmonics measure under the rest of its harmonics. Each pair sounds with the rest of a
// harmonic series up to 2 kHz, each harmonic 12 dB under a tone: of the pitch the pair stands on
// (a voice), or of one a quarter lower (a voice beside a key).
KeypadSignal OnHarmonicSeries(uint32_t rate, double pitchFactor)
{
    static constexpr double kRowHz[4] = {697, 770, 852, 941};
    static constexpr double kColHz[4] = {1209, 1336, 1477, 1633};
    KeypadSignal s(rate);
    s.Silence(200);
    for (char key : std::string_view("70")) {
        const std::size_t k = kAllKeys.find(key);
        KeypadTone t;
        t.key = key;
        t.ms = 80;
        t.lowDb = t.highDb = -13;
        t.lowFactor = 1.012;
        t.highFactor = 0.994;
        const std::size_t from = s.Samples().size();
        s.Tone(t);
        const double lowHz = kRowHz[k / 4] * t.lowFactor, highHz = kColHz[k % 4] * t.highFactor;
        const double pitch = (lowHz + highHz) / 12.0 * pitchFactor;
        const double amp = std::pow(10.0, (t.lowDb - 12) / 20.0);
        std::vector<float>& v = s.Samples();
        for (int h = 1; h * pitch <= 2000.0; ++h) {
            if (pitchFactor == 1.0 && (h == 5 || h == 7))
                continue;
            for (std::size_t i = from; i < v.size(); ++i)
                v[i] += static_cast<float>(
                    amp * std::sin(2 * std::numbers::pi * h * pitch * static_cast<double>(i - from) / rate + 0.9 * h));
        }
        s.Silence(60);
    }
    s.Silence(200);
    return s;
}

// Every key, 100 ms (or ms), each tone factor off its frequency, under a voice 6 dB (or -voiceDb)
// stronger than the pair whose pitch (124 Hz) swings 3 % five times a second; or the voice alone,
// over silence as long.
KeypadSignal UnderVoice(uint32_t rate, double factor, bool keys, double ms = 100, double voiceDb = -6,
                        double highFactor = 0)
{
    KeypadTone t = Offset(factor, highFactor > 0 ? highFactor : factor);
    t.lowDb = t.highDb = -20;
    t.ms = ms;
    KeypadSignal s = AllKeys(rate, t).AddVoice(124, voiceDb, 0.03, 5);
    if (!keys) {
        KeypadSignal voice = AllKeys(rate, t);
        std::vector<float>& v = voice.Samples();
        const std::vector<float>& mixed = s.Samples();
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = mixed[i] - v[i];
        return voice;
    }
    return s;
}

// The speech guard's ways through for such a pair: steady phase steps at 0.4 % off (too far to be
// exact), or a steady pair 0.65 % off that lasts as a key press does. A pitch that wavers as a
// voice's does, or a pair too short to count as held, is still refused; so is a clear pair at two
// harmonics of one voice, unless it is clean and keeps its level. Clean keys whose level falls away
// as a syllable's does are refused, at 2 % off after a smaller fall; so are keys under 40 ms
// whose pitch wavers beside a hum (one nearly clean may be taken: speech's short pairs are never
// that clean), and keys 2.4 % off, beyond the 2 % taken fully, that share the energy with a hum (at 2 %
// off they are taken in noise).
const LimitCase kSpeechGuardCases[] = {
    {"Steady60msUnderHum", [](uint32_t r) { return UnderHum(r, 1.004, 60); }, kKeys},
    {"Wavering200msUnderHum", [](uint32_t r) { return UnderHum(r, 1.004, 200, 0.0175); }, ""},
    {"Held100msUnderHum", [](uint32_t r) { return UnderHum(r, 1.0065, 100); }, kKeys},
    {"Held55msUnderHum", [](uint32_t r) { return UnderHum(r, 1.0065, 55); }, ""},
    {"VoiceHarmonicsUnderHum", [](uint32_t r) { return VoiceHarmonics(r, false, true); }, ""},
    {"VoiceHarmonicsClean", [](uint32_t r) { return VoiceHarmonics(r, false, false); }, "4870"},
    {"KeysOffAlikeUnderHum", [](uint32_t r) { return VoiceHarmonics(r, true, true); }, "4870"},
    {"VoiceHarmonicsSwaying", [](uint32_t r) { return VoiceHarmonics(r, false, false, 0.5); }, ""},
    {"Dropping120ms", [](uint32_t r) { return Moving(r, 1.0, 120, 0, 30, 20); }, ""},
    {"Far2Dropping", [](uint32_t r) { return Moving(r, 1.02, 100, 0, 50, 10); }, ""},
    {"Far2InNoise", [](uint32_t r) { return Moving(r, 1.02, 100, 0).AddNoise(12, 5); }, kKeys},
    {"Short35msSteady", [](uint32_t r) { return Moving(r, 1.01, 35, 0); }, kKeys},
    // A, 697 and 1633 Hz, stands 0.4 % from 7 / 3: short, under the hum it may be refused as harmonics.
    {"Short35msSteadyUnderHum", [](uint32_t r) { return Moving(r, 1.01, 35, 0).AddHum(150, 6); }, kKeys, 1},
    {"Short35msWaveringUnderHum", [](uint32_t r) { return Moving(r, 1.01, 35, 0.02).AddHum(150, 6); }, ""},
    {"Beyond2_4UnderHum", [](uint32_t r) { return Moving(r, 1.024, 100, 0).AddHum(150, 9); }, ""},
    {"OnVoicesHarmonicSeries", [](uint32_t r) { return OnHarmonicSeries(r, 1.0); }, ""},
    {"BesideAnotherPitchsSeries", [](uint32_t r) { return OnHarmonicSeries(r, 0.76); }, "70"},
    {"OnVoicesRatioInNoise", [](uint32_t r) { return OnHarmonicSeries(r, 0.76).AddNoise(15, 3); }, "70"},
    {"KeysUnderLouderVoice", [](uint32_t r) { return UnderVoice(r, 1.0, true); }, kKeys, 2},
    // Most 40 ms keys are lost under a voice this loud; those it leaves whole are taken.
    {"ShortKeysUnderLouderVoice", [](uint32_t r) { return UnderVoice(r, 1.0, true, 40); }, kKeys, 12},
    {"KeysOffUnderLouderVoice", [](uint32_t r) { return UnderVoice(r, 1.004, true); }, ""},
    // Under the voice a key stays in phase within 2.5 Hz of its frequencies (0.2 % on a low tone).
    {"KeysLowOffUnderLouderVoice", [](uint32_t r) { return UnderVoice(r, 1.002, true, 100, -6, 1.0); }, kKeys, 3},
    {"LouderVoiceAlone", [](uint32_t r) { return UnderVoice(r, 1.0, false); }, ""},
    // The voice's harmonics sweeping past a long key's tones cover them for a moment: still one digit
    // for each key (a louder voice may hide one key).
    {"LongKeysUnderLouderVoice", [](uint32_t r) { return UnderVoice(r, 1.0, true, 200, -3); }, kKeys},
    {"LongKeysUnderLouderVoice4dB", [](uint32_t r) { return UnderVoice(r, 1.0, true, 200, -4); }, kKeys, 1},
};

class StandardLimitsTest : public ::testing::TestWithParam<std::tuple<LimitCase, uint32_t>> {
  protected:
    void ExpectFound()
    {
        const auto& [c, rate] = GetParam();
        const KeypadSignal s = c.make(rate);
        const std::string found = Symbols(Detect(rate, s.Samples()));
        if (c.mayMiss == 0) {
            EXPECT_EQ(found, c.expected);
            return;
        }
        EXPECT_TRUE(test::IsMissingAtMost(found, c.expected, c.mayMiss)) << "found " << found;
    }
};

TEST_P(StandardLimitsTest, FindsWhatTheStandardAsks)
{
    ExpectFound();
}

class StandardSpeechGuardTest : public StandardLimitsTest {};

TEST_P(StandardSpeechGuardTest, TellsKeysFromVoices)
{
    ExpectFound();
}

const auto kCaseAtRateName = [](const auto& info) {
    return std::get<0>(info.param).name + "_" + std::to_string(std::get<1>(info.param));
};

INSTANTIATE_TEST_SUITE_P(Limits, StandardLimitsTest,
                         ::testing::Combine(::testing::ValuesIn(kLimitCases), ::testing::ValuesIn(kRates)),
                         kCaseAtRateName);

INSTANTIATE_TEST_SUITE_P(SpeechGuard, StandardSpeechGuardTest,
                         ::testing::Combine(::testing::ValuesIn(kSpeechGuardCases), ::testing::ValuesIn(kRates)),
                         kCaseAtRateName);

} // namespace
} // namespace sorvel

namespace sorvel {
namespace {

struct EdgeCase {
    std::string name;
    KeypadTone tone;
};

void PrintTo(const EdgeCase& c, std::ostream* os)
{
    *os << c.name;
}

const EdgeCase kEdgeCases[] = {
    {"Plain", KeypadTone{'1', 80, -10, -10, 1, 1}},
    {"Quiet", KeypadTone{'6', 60, -45, -45, 1, 1}},
    {"Offset", KeypadTone{'#', 120, -20, -16, 1.02, 0.98}},
    {"Twist", KeypadTone{'D', 45, -6, -14, 1, 1}},
};

class StandardEdgesTest : public ::testing::TestWithParam<std::tuple<EdgeCase, uint32_t>> {};

// Start, end and levels of each digit as sent, within 2 ms and 1 dB.
TEST_P(StandardEdgesTest, ReportsWhereAndHowLoud)
{
    const auto& [c, rate] = GetParam();
    KeypadSignal s(rate);
    std::vector<std::pair<std::size_t, std::size_t>> sent;
    s.Silence(37);
    for (int i = 0; i < 4; ++i) {
        const std::size_t start = s.Samples().size();
        s.Tone(c.tone);
        sent.emplace_back(start, s.Samples().size());
        s.Silence(53 + 17 * i);
    }
    const auto digits = Detect(rate, s.Samples());
    ASSERT_EQ(digits.size(), sent.size());
    const double slack = 0.002 * rate;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(digits[i].symbol, c.tone.key);
        EXPECT_NEAR(static_cast<double>(digits[i].start), static_cast<double>(sent[i].first), slack);
        EXPECT_NEAR(static_cast<double>(digits[i].end), static_cast<double>(sent[i].second), slack);
        EXPECT_NEAR(digits[i].lowLevel, c.tone.lowDb, 1.0);
        EXPECT_NEAR(digits[i].highLevel, c.tone.highDb, 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, StandardEdgesTest,
                         ::testing::Combine(::testing::ValuesIn(kEdgeCases), ::testing::ValuesIn(kRates)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

// Digits must not depend on how the input is cut: state carries across every call. Gaps of
// digital silence are not filtered when whole halves of them come at once, which only long
// pieces give.
struct BlockSizesCase {
    std::string name;
    bool noisy;
};

class StandardBlockSizesTest : public ::testing::TestWithParam<BlockSizesCase> {};

TEST_P(StandardBlockSizesTest, SameDigitsWhateverTheBlockSizes)
{
    for (uint32_t rate : kRates) {
        SCOPED_TRACE(rate);
        KeypadSignal s(rate);
        s.Silence(50).Keys("0123456789*#ABCD", Lasting(45), 45).Keys("9876", Offset(1.02, 0.98), 50);
        if (GetParam().noisy)
            s.AddNoise(12, 7);
        const auto pcm = s.Pcm16();
        const auto whole = Detect(rate, pcm);
        ASSERT_EQ(Symbols(whole), "0123456789*#ABCD9876");
        for (const std::vector<std::size_t>& sizes : std::vector<std::vector<std::size_t>>{
                 {1}, {2, 3, 5, 7, 11, 13}, {160}, {1021, 1}, {4096, 7919}, {65537}}) {
            const auto cut = Detect(rate, pcm, sizes);
            ASSERT_EQ(cut.size(), whole.size());
            for (std::size_t i = 0; i < cut.size(); ++i) {
                EXPECT_EQ(cut[i].symbol, whole[i].symbol);
                EXPECT_EQ(cut[i].start, whole[i].start);
                EXPECT_EQ(cut[i].end, whole[i].end);
                EXPECT_EQ(cut[i].lowLevel, whole[i].lowLevel);
                EXPECT_EQ(cut[i].highLevel, whole[i].highLevel);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Gaps, StandardBlockSizesTest,
                         ::testing::Values(BlockSizesCase{"Noise", true}, BlockSizesCase{"DigitalSilence", false}),
                         [](const auto& info) { return info.param.name; });

TEST(StandardBlocksTest, SixteenBitAndFloatInputAgree)
{
    KeypadSignal s(8000);
    s.Silence(50).Keys("147*", KeypadTone{}, 50);
    const auto pcm = s.Pcm16();
    std::vector<float> asFloat(pcm.begin(), pcm.end());
    for (float& v : asFloat)
        v /= 32768.0f;
    EXPECT_EQ(Symbols(Detect(8000, pcm)), "147*");
    EXPECT_EQ(Symbols(Detect(8000, asFloat)), "147*");
}

TEST(StandardInputTest, ToneSoundingAtTheEndIsReported)
{
    KeypadSignal s(11025);
    s.Silence(30).Tone(KeypadTone{'8', 70});
    const auto digits = Detect(11025, s.Samples());
    ASSERT_EQ(Symbols(digits), "8");
    EXPECT_EQ(digits[0].end, s.Samples().size());
}

TEST(StandardInputTest, FloorIsSettable)
{
    const KeypadSignal s = AllKeys(8000, Levels(-40, -40));
    StandardDetectorSettings raised;
    raised.floorDb = -30;
    EXPECT_EQ(Symbols(Detect(8000, s.Samples(), {}, raised)), "");
    StandardDetectorSettings lowered;
    lowered.floorDb = -70;
    EXPECT_EQ(Symbols(Detect(8000, AllKeys(8000, Levels(-60, -60)).Samples(), {}, lowered)), kKeys);
}

TEST(StandardInputTest, RatesOutsideTheRangeAreRefused)
{
    const auto none = [](const DigitEvent&) {};
    EXPECT_THROW(StandardDetector(7999, none), std::invalid_argument);
    EXPECT_THROW(StandardDetector(768001, none), std::invalid_argument);
    EXPECT_THROW(StandardDetector(0, none), std::invalid_argument);
    EXPECT_NO_THROW(StandardDetector(8000, none));
    EXPECT_NO_THROW(StandardDetector(768000, none));
}

TEST(StandardInputTest, FeedingAfterTheEndIsRefused)
{
    StandardDetector detector(8000, [](const DigitEvent&) {});
    const int16_t samples[4] = {};
    detector.Feed(samples, 4);
    detector.End();
    EXPECT_EQ(detector.Position(), 4u);
    EXPECT_THROW(detector.Feed(samples, 4), std::logic_error);
}

// Samples that are no numbers, or far beyond full scale, spoil nothing after them.
TEST(StandardInputTest, NonNumbersAndOversDoNotStick)
{
    KeypadSignal s(48000);
    s.Silence(20);
    auto& v = s.Samples();
    v[3] = std::numeric_limits<float>::quiet_NaN();
    v[5] = std::numeric_limits<float>::infinity();
    v[7] = 1e30f;
    s.Silence(200).Keys("3C", KeypadTone{}, 50);
    EXPECT_EQ(Symbols(Detect(48000, v)), "3C");
}

TEST(StandardInputTest, HighestRateWorks)
{
    KeypadSignal s(768000);
    s.Silence(20).Keys("2580", Lasting(45), 45);
    EXPECT_EQ(Symbols(Detect(768000, s.Samples())), "2580");
}

// A code may be handed over once every digit still to come starts after its blank time.
TEST(StandardInputTest, SettledPositionIsNeverAfterADigitStillToCome)
{
    KeypadSignal s(8000);
    s.Silence(100).Keys("123", KeypadTone{}, 70);
    const auto pcm = s.Pcm16();
    std::vector<std::pair<uint64_t, uint64_t>> settledAtReport; // (settled before, digit start)
    uint64_t lastSettled = 0;
    StandardDetector detector(
        8000, [&](const DigitEvent& d) { settledAtReport.emplace_back(lastSettled, d.start); });
    for (std::size_t i = 0; i < pcm.size(); i += 10) {
        detector.Feed(pcm.data() + i, std::min<std::size_t>(10, pcm.size() - i));
        const uint64_t settled = detector.SettledPosition();
        EXPECT_LE(settled, detector.Position());
        lastSettled = std::max(lastSettled, settled);
    }
    detector.End();
    ASSERT_EQ(settledAtReport.size(), 3u);
    for (const auto& [settled, start] : settledAtReport)
        EXPECT_LE(settled, start);
}

} // namespace
} // namespace sorvel
