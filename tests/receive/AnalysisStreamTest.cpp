// SPDX-License-Identifier: GPL-3.0-or-later
// The wave-file analysis run while the samples arrive, in a window of fixed size, against the
// same pass over the whole input at once: the same codes at the same positions, whatever the
// pieces the samples come in, through quiet stretches and blank times far longer than the
// window; and a code handed over as soon as its blank time has passed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/TestSignal.h"
#include "receive/CAnalysisPass.h"
#include "receive/CAnalysisStream.h"
#include "receive/ReceiveTestSupport.h"
#include "shell/Settings.h"
#include "sound/CWaveIO.h"

namespace sorvel {
namespace {

using test::TestSignal;

class LineSink : public CodeSink {
  public:
    void CodeFound(const std::string& code, uint64_t onset) override
    {
        lines.push_back(std::to_string(onset) + " " + code);
    }
    std::vector<std::string> lines;
};

Settings With(int16_t trigger, int16_t blank)
{
    Settings s;
    s.Receive_Trig = trigger;
    s.Analize_SpaceTime = blank;
    return s;
}

// The analysis position stands for the calendar time, as in the stream.
class PositionHost : public test::RecordingHost {
  public:
    int64_t CalendarTime() override { return pass ? pass->m_lAnaPos : 0; }
    const CAnalysisPass* pass = nullptr;
};

// Every sample in one buffer first, then the pass until less than a block is left.
std::vector<std::string> WholeInput(const std::vector<int16_t>& samples, const Settings& settings)
{
    PositionHost host;
    const AnalysisTables tables;
    CAnalysisPass pass(host, tables);
    host.pass = &pass;
    pass.m_detector.SetAnalysisMode(settings.Analize_Mode);
    pass.m_nTrigger = TriggerAmplitude(settings.Receive_Trig);
    pass.m_detector.m_lBlankSamples = BlankSamples(settings.Analize_SpaceTime);
    CWaveIO wave;
    wave.SetFormat(kSampleRate, 1, 16, nullptr);
    const auto count = static_cast<uint32_t>(samples.size());
    EXPECT_TRUE(wave.Allocate(count));
    std::copy(samples.begin(), samples.end(), wave.Samples16());
    pass.ResetForFile(wave, count);
    pass.m_lWritePos = count;
    while (count - pass.m_lAnaPos >= kBlockSamples)
        pass.RunAnalysis(false);
    pass.m_strCode = pass.FlushSymbol(std::move(pass.m_strCode));
    host.RegisterReceivedCode(pass.m_strCode, pass.m_timeCode);
    std::vector<std::string> lines;
    for (const auto& c : host.codes) {
        if (!c.code.empty())
            lines.push_back(std::to_string(c.time) + " " + c.code);
    }
    return lines;
}

std::vector<std::string> InPieces(const std::vector<int16_t>& samples, const Settings& settings, std::size_t piece)
{
    LineSink sink;
    const AnalysisTables tables;
    CAnalysisStream stream(tables, settings, sink);
    EXPECT_TRUE(stream.Ready());
    for (std::size_t at = 0; at < samples.size(); at += piece)
        stream.Write(samples.data() + at, std::min(piece, samples.size() - at));
    stream.End();
    return sink.lines;
}

TestSignal Mixed()
{
    // Keys with gaps of every kind: none, short, noisy below and above the lowered trigger,
    // and silence long enough to end a code.
    TestSignal s;
    s.Silence(120).Code("11", 60, 20).Key('2', 80).Key('3', 80).Noise(50, 4000, 1).Key('3', 70);
    s.Noise(3200, 3000, 2).Code("*0#", 90, 70).Silence(6000).Code("9D", 120, 40);
    return s.Noise(30000, 800, 3).Key('5', 100).Silence(100);
}

// Loud only at every fourth sample: quiet to a search at the other steps, loud to its look-back.
TestSignal EveryFourthLoud(uint32_t offset)
{
    TestSignal s;
    s.Key('6', 100).Value(0, offset);
    for (int i = 0; i < 8000; ++i)
        s.Value(0, 3).Value(12000, 1);
    return s.Key('6', 100).Silence(100);
}

struct Case {
    const char* name;
    Settings settings;
    TestSignal signal;
};

std::vector<Case> Cases()
{
    return {
        {"DefaultSettings", With(2, 3), Mixed()},
        {"EveryDigitACode", With(2, 0), Mixed()},
        {"NoTrigger", With(0, 1), Mixed()},
        {"LowTrigger", With(5, 2), Mixed()},
        {"LongSilenceAfterASymbol", With(2, 3),
         TestSignal().Key('7', 100).Silence(40000).Key('8', 100).Silence(50)},
        {"NoiseAboveTheLoweredTriggerAfterALongSilence", With(2, 3),
         TestSignal().Key('7', 100).Silence(2000).Noise(300, 3000, 5).Key('8', 100).Silence(50)},
        // Blank times longer than the window: the code goes on, or ends, across what was let go.
        {"PauseWithinABlankLongerThanTheWindow", With(2, 10),
         TestSignal().Key('1', 100).Silence(9000).Key('2', 100).Silence(50)},
        {"PauseBeyondABlankLongerThanTheWindow", With(2, 10),
         TestSignal().Key('1', 100).Silence(11000).Key('2', 100).Silence(50)},
        {"LoudNoiseAnalysedBlockByBlockAcrossTheWindow", With(2, 10),
         TestSignal().Key('3', 100).Noise(9000, 14000, 6).Key('4', 100).Silence(50)},
        {"EveryFourthLoud0", With(2, 0), EveryFourthLoud(0)},
        {"EveryFourthLoud1", With(2, 0), EveryFourthLoud(1)},
        {"EveryFourthLoud2", With(2, 0), EveryFourthLoud(2)},
        {"EveryFourthLoud3", With(2, 0), EveryFourthLoud(3)},
        {"NoSoundAtAll", With(2, 3), TestSignal().Noise(20000, 500, 4)},
        {"LessThanABlock", With(2, 3), TestSignal().Key('4', 30)},
    };
}

class AnalysisStreamAgrees : public ::testing::TestWithParam<Case> {};

TEST_P(AnalysisStreamAgrees, FindsWhatThePassOverTheWholeInputFindsInAnyPieces)
{
    const Case& c = GetParam();
    const std::vector<std::string> whole = WholeInput(c.signal.Samples(), c.settings);
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{3}, std::size_t{511}, std::size_t{4096}, std::size_t{1} << 20})
        EXPECT_EQ(InPieces(c.signal.Samples(), c.settings, piece), whole) << "pieces of " << piece;
}

INSTANTIATE_TEST_SUITE_P(Signals, AnalysisStreamAgrees, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnalysisStream, HandsACodeOverOnceItsBlankTimeHasPassedWhileTheInputRunsOn)
{
    LineSink sink;
    const AnalysisTables tables;
    CAnalysisStream stream(tables, With(2, 3), sink);
    const std::vector<int16_t> code = TestSignal().Silence(100).Code("123").Samples();
    stream.Write(code.data(), code.size());
    const std::vector<int16_t> pause = TestSignal().Silence(2500).Samples();
    stream.Write(pause.data(), pause.size());
    EXPECT_TRUE(sink.lines.empty()) << "within the blank time the code may still go on";
    stream.Write(pause.data(), pause.size());
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].substr(sink.lines[0].find(' ') + 1), "123");
    stream.End();
    EXPECT_EQ(sink.lines.size(), 1u) << "nothing more at the end";
    stream.Write(code.data(), code.size());
    stream.End();
    EXPECT_EQ(sink.lines.size(), 1u) << "samples after the end are not analysed";
}

} // namespace
} // namespace sorvel
