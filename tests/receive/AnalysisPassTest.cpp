// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "receive/CAnalysisPass.h"
#include "receive/ReceiveTestSupport.h"
#include "send/ToneTable.h"
#include "shell/Settings.h"

namespace sorvel {
namespace {

using test::AddDigit;
using test::AddSilence;
using test::AddTones;
using test::Ms;
using test::RecordingHost;

constexpr int16_t kModes[] = {0, 1, 2};
constexpr uint32_t kTick = 3307; // samples arriving in one 300 ms receive tick

std::vector<std::string> Texts(const std::vector<RecordingHost::Code>& codes)
{
    std::vector<std::string> out;
    for (const auto& c : codes)
        out.push_back(c.code);
    return out;
}

// A code as the send stream lays it out, from the tone buffers: 100 ms tone, 100 ms gap.
std::vector<int16_t> ToneBufferCode(const std::string& code, uint32_t markFrames, uint32_t gapFrames)
{
    std::vector<int16_t> s;
    AddSilence(s, 1000);
    for (char c : code) {
        const int16_t* tone = g_tone[SymbolIndex(c)].Samples16();
        s.insert(s.end(), tone, tone + markFrames);
        AddSilence(s, gapFrames);
    }
    AddSilence(s, 2205);
    return s;
}

class AnalysisPassTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(BuildToneTable().failures, 0);
    }

    void Configure(int16_t mode, int trigLevel = 2, int16_t blankSec = 3)
    {
        pass.m_detector.SetAnalysisMode(mode);
        pass.m_nTrigger = TriggerAmplitude(trigLevel);
        pass.m_detector.m_lBlankSamples = BlankSamples(blankSec);
    }

    void Fill(const std::vector<int16_t>& samples, uint32_t extra = 0)
    {
        ring.SetFormat(kSampleRate, 1, 16, nullptr);
        ASSERT_TRUE(ring.Allocate(static_cast<uint32_t>(samples.size()) + extra));
        std::memcpy(ring.Samples16(), samples.data(), samples.size() * sizeof(int16_t));
    }

    // The whole signal as a file analysis that has played to the end: the pass runs until
    // less than a block is left, the pending symbol is flushed and the code handed over.
    std::vector<std::string> DecodeFile(const std::vector<int16_t>& samples)
    {
        Fill(samples);
        const auto count = static_cast<uint32_t>(samples.size());
        pass.ResetForFile(ring, count);
        pass.m_lWritePos = count;
        while (pass.m_lWritePos - pass.m_lAnaPos >= kBlockSamples)
            pass.RunAnalysis(false);
        Finish();
        return Texts(host.codes);
    }

    // Live reception into a ring of ringLen samples, the recorder advancing by the chunk sizes
    // in turn (one analysis tick per chunk), then ticks of silence until drained.
    std::vector<std::string> DecodeLive(const std::vector<int16_t>& samples, uint32_t ringLen,
                                        std::vector<uint32_t> chunks = {kTick})
    {
        ring.SetFormat(kSampleRate, 1, 16, nullptr);
        EXPECT_TRUE(ring.Allocate(ringLen));
        pass.ResetForReception(ring, ringLen);
        uint64_t t = 0;
        std::size_t next = 0;
        const uint64_t end = samples.size() + 4 * kTick;
        while (t < end) {
            const uint32_t chunk = chunks[next++ % chunks.size()];
            for (uint32_t i = 0; i < chunk; ++i, ++t)
                ring.Samples16()[t % ringLen] = t < samples.size() ? samples[t] : int16_t{0};
            LiveTick(static_cast<uint32_t>(t % ringLen));
        }
        Finish();
        return Texts(host.codes);
    }

    // What the receive tick does around the pass: the blank counter, then the analysis.
    void LiveTick(uint32_t writePos)
    {
        pass.m_lWritePos = writePos;
        pass.UpdateBlankCounter();
        pass.RunAnalysis(true);
        ++ticks;
        host.now = ticks;
    }

    void Finish()
    {
        pass.m_strCode = pass.FlushSymbol(pass.m_strCode);
        if (!pass.m_strCode.empty())
            host.RegisterReceivedCode(pass.m_strCode, pass.m_timeCode);
    }

    RecordingHost host;
    AnalysisTables tables;
    CAnalysisPass pass{host, tables};
    CWaveIO ring;
    int ticks = 0;
};

const std::string kAllDigits = "0123456789*#ABCD";

class AnalysisPassInEveryMode : public AnalysisPassTest, public ::testing::WithParamInterface<int16_t> {};

std::string ModeName(int16_t mode)
{
    return "Mode" + std::to_string(mode);
}

TEST_P(AnalysisPassInEveryMode, SixteenDigitsFromTheToneBuffers)
{
    const std::vector<int16_t> signal = ToneBufferCode(kAllDigits, 1102, 1102);
    Configure(GetParam());
    EXPECT_EQ(DecodeFile(signal), std::vector<std::string>{kAllDigits});
}

TEST_P(AnalysisPassInEveryMode, SixteenDigitsLiveThroughAWrappingRing)
{
    const std::vector<int16_t> signal = ToneBufferCode(kAllDigits + kAllDigits, 1102, 1102);
    // The ring is shorter than the signal and the chunks do not line up with the blocks.
    Configure(GetParam());
    EXPECT_EQ(DecodeLive(signal, 20000, {3307, 1000, 2711, 4093}), std::vector<std::string>{kAllDigits + kAllDigits});
}

INSTANTIATE_TEST_SUITE_P(Modes, AnalysisPassInEveryMode, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<int16_t>& info) { return ModeName(info.param); });

struct GapCase {
    int gapMs;
    const char* expected;
};

void PrintTo(const GapCase& c, std::ostream* os)
{
    *os << c.gapMs << " ms";
}

class RepeatedKey : public AnalysisPassTest, public ::testing::WithParamInterface<std::tuple<GapCase, int16_t>> {};

TEST_P(RepeatedKey, NeedsAGapOfTwentyMilliseconds)
{
    const auto& [c, mode] = GetParam();
    std::vector<int16_t> s;
    AddSilence(s, 1000);
    AddDigit(s, '5', 12000, Ms(100));
    AddSilence(s, Ms(c.gapMs));
    AddDigit(s, '5', 12000, Ms(100));
    AddSilence(s, 2205);
    Configure(mode);
    EXPECT_EQ(DecodeFile(s), std::vector<std::string>{c.expected});
}

INSTANTIATE_TEST_SUITE_P(GapsAndModes, RepeatedKey,
                         ::testing::Combine(::testing::Values(GapCase{20, "55"}, GapCase{15, "5"}, GapCase{10, "5"}),
                                            ::testing::ValuesIn(kModes)),
                         [](const ::testing::TestParamInfo<std::tuple<GapCase, int16_t>>& info) {
                             return "Gap" + std::to_string(std::get<0>(info.param).gapMs) + "ms" +
                                    ModeName(std::get<1>(info.param));
                         });

TEST_F(AnalysisPassTest, LevelFloorOfAStrongDigitHoldsWithinTheCode)
{
    struct {
        double weak;
        double pauseMs;
        std::vector<std::string> expected;
    } cases[] = {
        {4000, 100, {"12"}},
        {3000, 100, {"1"}},
        {3000, 3500, {"1", "2"}}, // after the blank time the weak digit starts a new code
    };
    for (const auto& c : cases) {
        std::vector<int16_t> s;
        AddSilence(s, 1000);
        AddDigit(s, '1', 12000, Ms(100));
        AddSilence(s, Ms(c.pauseMs));
        AddDigit(s, '2', c.weak, Ms(100));
        AddSilence(s, 2205);
        host = RecordingHost{};
        Configure(1, 3); // -15dB, so that the weak digit passes the trigger on its own
        EXPECT_EQ(DecodeFile(s), c.expected) << c.weak << " after " << c.pauseMs << " ms";
    }
}

TEST_F(AnalysisPassTest, TriggerLevelDecidesWhetherWeakTonesAreLookedAt)
{
    std::vector<int16_t> s;
    AddSilence(s, 1000);
    for (char key : std::string("147")) {
        AddDigit(s, key, 4000, Ms(100)); // peaks up to 8000
        AddSilence(s, Ms(100));
    }
    AddSilence(s, 2205);
    struct {
        int level;
        std::vector<std::string> expected;
    } cases[] = {{1, {}}, {2, {}}, {3, {"147"}}, {4, {"147"}}, {0, {"147"}}};
    for (const auto& c : cases) {
        host = RecordingHost{};
        Configure(1, c.level);
        EXPECT_EQ(DecodeFile(s), c.expected) << "trigger level " << c.level;
    }
}

TEST_F(AnalysisPassTest, TriggerComparesTheRawSampleValue)
{
    // A digit whose sum peaks at 18000 is not looked at with -5dB (18426), one at 19000 is.
    for (double amplitude : {9000.0, 9500.0}) {
        std::vector<int16_t> s;
        AddSilence(s, 1000);
        AddDigit(s, '6', amplitude, Ms(100));
        AddSilence(s, 2205);
        host = RecordingHost{};
        Configure(1, 1);
        const int peak = *std::max_element(s.begin(), s.end());
        EXPECT_EQ(DecodeFile(s).size(), peak > 18426 ? 1u : 0u) << amplitude;
    }
}

TEST_F(AnalysisPassTest, BlankTimeSplitsCodesAndTheFirstGoesWhenTheSecondStarts)
{
    for (double pauseSec : {2.5, 3.5}) {
        std::vector<int16_t> s;
        AddSilence(s, 1000);
        for (char key : std::string("123")) {
            AddDigit(s, key, 12000, Ms(100));
            AddSilence(s, Ms(100));
        }
        AddSilence(s, Ms(pauseSec * 1000 - 100));
        const std::size_t secondStart = s.size();
        for (char key : std::string("456")) {
            AddDigit(s, key, 12000, Ms(100));
            AddSilence(s, Ms(100));
        }
        AddSilence(s, 2205);

        host = RecordingHost{};
        Configure(1);
        // Feed live up to just before the second code: nothing is handed over yet.
        ASSERT_NO_FATAL_FAILURE(Fill(s));
        pass.ResetForReception(ring, static_cast<uint32_t>(s.size()));
        uint32_t write = 0;
        int thirdTick = -1;
        while (write + kTick < secondStart) {
            LiveTick(write += kTick);
            if (thirdTick < 0 && pass.m_strCode == "12")
                thirdTick = ticks; // '3' is pending from this tick on
        }
        EXPECT_TRUE(host.codes.empty());
        while (write + kTick < s.size())
            LiveTick(write += kTick);
        Finish();
        if (pauseSec < 3) {
            EXPECT_EQ(Texts(host.codes), std::vector<std::string>{"123456"});
        } else {
            ASSERT_EQ(Texts(host.codes), (std::vector<std::string>{"123", "456"}));
            // Handed over with the time of its last onset after a pause: the '3'.
            EXPECT_EQ(host.codes[0].time, thirdTick - 1);
        }
    }
}

TEST_F(AnalysisPassTest, VoiceArmedHandsTheCodeOverAtTheBlankTime)
{
    std::vector<int16_t> s;
    AddSilence(s, 1000);
    for (char key : std::string("789")) {
        AddDigit(s, key, 12000, Ms(100));
        AddSilence(s, Ms(100));
    }
    const auto lastOnset = static_cast<uint32_t>(s.size() - Ms(200));
    AddSilence(s, Ms(5000));
    for (bool armed : {false, true}) {
        host = RecordingHost{};
        Configure(1);
        ASSERT_NO_FATAL_FAILURE(Fill(s));
        pass.ResetForReception(ring, static_cast<uint32_t>(s.size()));
        pass.m_bVoiceArmed = armed;
        uint32_t write = 0;
        uint32_t handedAt = 0;
        while (write + kTick < s.size()) {
            LiveTick(write += kTick);
            if (handedAt == 0 && !host.codes.empty())
                handedAt = write;
        }
        if (!armed) {
            EXPECT_TRUE(host.codes.empty());
            EXPECT_EQ(pass.m_strCode, "789");
            continue;
        }
        ASSERT_EQ(Texts(host.codes), std::vector<std::string>{"789"});
        EXPECT_TRUE(pass.m_strCode.empty());
        // In the first tick whose analysis position is a blank time past the last symbol.
        EXPECT_GE(handedAt, lastOnset + 33075);
        EXPECT_LT(handedAt, lastOnset + 33075 + 2 * kTick);
    }
}

TEST_F(AnalysisPassTest, CodeStopsAt512CharactersAddedThroughAChangeOfSymbol)
{
    std::string code;
    for (int i = 0; i < 600; ++i)
        code = pass.AddSymbol(kSymbolChars[i % 2 == 0 ? 0 : 5], std::move(code));
    EXPECT_EQ(code.size(), 512u);
    EXPECT_EQ(code.substr(0, 4), "1515");
    EXPECT_NE(pass.m_cSymbol, 0);
    code = pass.FlushSymbol(std::move(code)); // a flush still adds one
    EXPECT_EQ(code.size(), 513u);
    EXPECT_EQ(pass.m_cSymbol, 0);
    pass.m_cSymbol = '9';
    code = pass.AddSymbol('1', std::move(code));
    EXPECT_EQ(code.size(), 512u);
}

TEST_F(AnalysisPassTest, AnalysisSwitchedOffSkipsEveryBlock)
{
    std::vector<int16_t> s;
    AddSilence(s, 1000);
    AddDigit(s, '3', 12000, Ms(400));
    AddSilence(s, 2205);
    Configure(1);
    Fill(s);
    pass.ResetForFile(ring, static_cast<uint32_t>(s.size()));
    pass.m_lWritePos = static_cast<uint32_t>(s.size());
    pass.m_detector.m_bNoAnalysis = true;
    pass.m_strCode = "12";
    pass.m_lAnaPos = 2000;
    pass.m_cSymbol = '3';
    pass.m_strCode = pass.AnalyseBlock(pass.m_strCode);
    EXPECT_EQ(pass.m_lAnaPos, 2512u);
    EXPECT_EQ(pass.m_cSymbol, 0); // dropped, not flushed
    EXPECT_EQ(pass.m_strCode, "12");
    while (pass.m_lWritePos - pass.m_lAnaPos >= kBlockSamples)
        pass.RunAnalysis(false);
    EXPECT_EQ(pass.m_strCode, "12");
    EXPECT_EQ(host.lastSelected, ""); // no block got as far as the code-book match
}

// Onset alignment, on a ring laid out by hand: a loud 1077 Hz tone (between the row and the
// column tones, so no symbol) runs straight into the digit.
class OnsetAlignment : public AnalysisPassTest {
  protected:
    void Layout(uint32_t otherEnd, uint32_t toneEnd)
    {
        std::vector<int16_t> s;
        AddTones(s, {{1077.0, 20000}}, otherEnd);
        AddDigit(s, '8', 12000, toneEnd - otherEnd);
        AddSilence(s, 8000);
        Configure(1);
        Fill(s);
        pass.ResetForFile(ring, static_cast<uint32_t>(s.size()));
        pass.m_lWritePos = static_cast<uint32_t>(s.size());
    }

    // One block at pos with nothing pending; inCode: the blank time has not passed.
    void AnalyseAt(uint32_t pos, bool inCode)
    {
        pass.m_lAnaPos = pos;
        pass.m_lSymbolPos = 0;
        pass.m_detector.m_lSinceSymbol = inCode ? 0 : pass.m_detector.m_lBlankSamples;
        pass.m_nTrigHold = 0;
        pass.m_strCode = pass.AnalyseBlock("7");
    }
};

TEST_F(OnsetAlignment, ConfirmedByTheBlock128Earlier)
{
    Layout(1000, 9000);
    AnalyseAt(2000, true);
    EXPECT_EQ(pass.m_cSymbol, '8');
    EXPECT_EQ(pass.m_strCode, "7");
    EXPECT_TRUE(pass.m_lCodeMark == 2000 || pass.m_lCodeMark == 1872) << pass.m_lCodeMark;
    EXPECT_EQ(pass.m_lAnaPos, pass.m_lCodeMark + 512);
    EXPECT_EQ(pass.m_lSymbolPos, pass.m_lCodeMark);
    EXPECT_EQ(pass.m_nTrigHold, 3);
}

TEST_F(OnsetAlignment, DiscardedWhenTheBlock128EarlierDiffers)
{
    Layout(2200, 9000);
    AnalyseAt(2000, true);
    EXPECT_EQ(pass.m_cSymbol, 0);
    EXPECT_EQ(pass.m_strCode, "7");
    EXPECT_EQ(pass.m_lAnaPos, 2000u + 256);
    EXPECT_EQ(pass.m_nTrigHold, 3);
}

TEST_F(OnsetAlignment, AfterTheBlankTimeTheBlock256EarlierMustAgreeToo)
{
    Layout(2060, 9000);
    AnalyseAt(2000, true); // within a code one earlier block is enough
    EXPECT_EQ(pass.m_cSymbol, '8');

    AnalyseAt(2000, false);
    EXPECT_EQ(pass.m_cSymbol, 0);
    EXPECT_EQ(pass.m_lAnaPos, 2000u + 128);
}

TEST_F(OnsetAlignment, MovesOntoTheStrongestOfTheThreeBlocks)
{
    // The tone ends 300 samples into the block: the block 256 earlier holds the most of it.
    Layout(1000, 2300);
    AnalyseAt(2000, false);
    ASSERT_EQ(pass.m_cSymbol, '8');
    EXPECT_EQ(pass.m_lCodeMark, 2000u - 256);
    EXPECT_EQ(pass.m_lAnaPos, 2000u - 256 + 512);
    // The floor is the one that block leaves on its own.
    const int16_t kept = pass.m_detector.m_nLevelFloor;
    int16_t mag[kMagnitudeBins];
    int16_t level = 0;
    pass.m_detector.m_nLevelFloor = 0;
    pass.m_detector.m_nSymbolLevel = 0;
    const int16_t peak = pass.m_detector.ComputeSpectrum(ring.Samples16(), pass.m_lRingLen, 1744, mag);
    ASSERT_EQ(pass.m_detector.DetectSymbol(mag, peak, 0, level), '8');
    EXPECT_EQ(kept, pass.m_detector.m_nLevelFloor);
}

TEST_F(OnsetAlignment, NoLookBackForTheFirstBlock)
{
    Layout(500, 9000);
    AnalyseAt(512, true);
    EXPECT_EQ(pass.m_cSymbol, '8');
    EXPECT_EQ(pass.m_lAnaPos, 1024u);
    EXPECT_EQ(pass.m_lCodeMark, 512u);
}

// The trigger search on a silent ring with loud stretches put in by hand.
class TriggerSearch : public AnalysisPassTest {
  protected:
    void Ring(uint32_t len, std::initializer_list<std::pair<uint32_t, uint32_t>> loud, int16_t value = 500)
    {
        std::vector<int16_t> s(len, 0);
        for (const auto& [from, to] : loud)
            std::fill(s.begin() + from, s.begin() + to, value);
        Fill(s);
        pass.ResetForReception(ring, len);
        pass.m_nTrigger = 100;
    }
    bool Search(uint32_t ana, uint32_t write)
    {
        pass.m_lAnaPos = ana;
        pass.m_lWritePos = write;
        return pass.FindTrigger(100);
    }
};

TEST_F(TriggerSearch, QuietSamplesAreSkippedToJustBehindTheWritePosition)
{
    Ring(10000, {});
    EXPECT_FALSE(Search(0, 1001));
    EXPECT_EQ(pass.m_lAnaPos, 999u);
    EXPECT_EQ(pass.m_lWritePos, 1001u);
}

TEST_F(TriggerSearch, LoudSampleAheadBecomesTheBlockStart)
{
    Ring(10000, {{3000, 3100}});
    EXPECT_TRUE(Search(1000, 5000));
    EXPECT_EQ(pass.m_lAnaPos, 3000u);
    EXPECT_FALSE(Search(1000, 3511)); // not yet a whole block behind it
    EXPECT_EQ(pass.m_lAnaPos, 3000u);
    EXPECT_TRUE(Search(1000, 3512));
}

TEST_F(TriggerSearch, LookBackKeepsThePositionWhenTheSoundWasAlreadyThere)
{
    struct {
        const char* name;
        uint32_t behind, ahead, ana, expected;
    } cases[] = {
        {"loud at the position", 900, 1000, 1000, 1000},
        {"loud within the look-back", 950, 1100, 1000, 1000}, // back = 100: 1000 .. 902
        {"loud beyond the look-back", 898, 1100, 1000, 1100},
        {"ahead by 200 or more", 990, 1200, 1000, 1200},
        {"no room behind", 10, 100, 50, 102}, // the scan looks at every 4th sample
    };
    for (const auto& c : cases) {
        Ring(10000, {{c.behind, c.behind + 1}, {c.ahead, c.ahead + 300}});
        Search(c.ana, 9000);
        EXPECT_EQ(pass.m_lAnaPos, c.expected) << c.name;
    }
}

TEST_F(TriggerSearch, ScanRunsOnAcrossTheEndOfTheRing)
{
    Ring(10000, {{200, 300}});
    EXPECT_FALSE(Search(9000, 500));
    EXPECT_EQ(pass.m_lAnaPos, 200u);
    EXPECT_EQ(pass.m_lWritePos, 500u);
    EXPECT_TRUE(Search(9000, 712));
    EXPECT_EQ(pass.m_lAnaPos, 200u);

    Ring(10000, {});
    EXPECT_FALSE(Search(9000, 500));
    EXPECT_EQ(pass.m_lAnaPos, 498u);
}

TEST_F(TriggerSearch, NothingNewLeavesThePendingSymbolAlone)
{
    // A block that ended exactly at (or one short of) the write position: the search finds no
    // new sample and must not count that as a skipped quiet stretch.
    for (uint32_t ana : {5120u, 5119u}) {
        Ring(20000, {});
        pass.m_strCode = "12";
        pass.m_cSymbol = '5';
        pass.m_lAnaPos = ana;
        pass.m_lWritePos = 5120;
        pass.RunAnalysis(true);
        EXPECT_EQ(pass.m_lAnaPos, ana);
        EXPECT_EQ(pass.m_cSymbol, '5');
        EXPECT_EQ(pass.m_strCode, "12");
    }
    // Nothing recorded yet at the start of a pass: the position stays at 0.
    Ring(20000, {});
    pass.RunAnalysis(false);
    EXPECT_EQ(pass.m_lAnaPos, 0u);
}

TEST_F(TriggerSearch, PendingSymbolQuartersTheTrigger)
{
    for (bool live : {true, false}) {
        for (bool pending : {false, true}) {
            Ring(10000, {{1000, 1100}}, 3000); // above 10361 / 4, below 10361
            pass.m_nTrigger = 10361;
            pass.m_nTrigHold = 0;
            pass.m_cSymbol = pending ? '5' : 0;
            pass.m_lWritePos = 1500;
            pass.RunAnalysis(live);
            EXPECT_EQ(pass.m_lAnaPos, pending ? 1000u : 1498u) << live << pending;
            // Held for the search that found it and the ones after the symbol has ended.
            EXPECT_EQ(pass.m_nTrigHold, pending ? (live ? 5 : 2) : 0) << live << pending;
        }
    }
}

TEST_F(TriggerSearch, AJumpBeyond2048EndsTheHold)
{
    for (uint32_t write : {2050u, 2052u}) {
        Ring(10000, {});
        pass.m_nTrigHold = 5;
        pass.m_lWritePos = write;
        pass.RunAnalysis(true);
        EXPECT_EQ(pass.m_lAnaPos, write - 2);
        EXPECT_EQ(pass.m_nTrigHold, write - 2 > 2048 ? 0 : 4) << write;
    }
}

TEST_F(TriggerSearch, UnusableRingIsNotRead)
{
    Ring(1000, {{0, 1000}});
    pass.m_lRingLen = 2000; // beyond the buffer
    pass.m_lWritePos = 1500;
    pass.RunAnalysis(true);
    EXPECT_EQ(pass.m_lAnaPos, 0u);
    EXPECT_FALSE(pass.FindTrigger(0));
    pass.m_lRingLen = 1000;
    pass.m_lWritePos = 1001; // beyond the ring
    pass.RunAnalysis(true);
    EXPECT_EQ(pass.m_lAnaPos, 0u);
    EXPECT_EQ(host.busyBlocks, 0);
}

} // namespace
} // namespace sorvel
