// The analysis run while the samples arrive, in a buffer of fixed size, against the same pass
// over the whole input at once: the same codes at the same positions, whatever the pieces
// the samples come in, through quiet stretches far longer than the buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "AnalysisSetup.h"
#include "BoundedAnalysis.h"
#include "CodeCollector.h"
#include "engine/TestSignal.h"
#include "receive/CAnalysisPass.h"
#include "shell/Settings.h"
#include "sound/CWaveIO.h"

namespace sorvel {
namespace {

using test::TestSignal;
using tools::DecodeOptions;
using tools::FoundCode;

std::vector<std::string> Lines(const std::vector<FoundCode>& codes)
{
    std::vector<std::string> lines;
    for (const FoundCode& f : codes)
        lines.push_back(std::to_string(f.onset) + " " + f.code);
    return lines;
}

// Every sample in one buffer first, then the pass until less than a block is left.
std::vector<std::string> WholeInput(const std::vector<int16_t>& samples, const DecodeOptions& options)
{
    std::vector<FoundCode> found;
    tools::CodeCollector collector(options.minLength, [&](FoundCode f) { found.push_back(std::move(f)); });
    const AnalysisTables tables;
    CAnalysisPass pass(collector, tables);
    collector.SetPosition([&pass] { return uint64_t{pass.m_lAnaPos}; });
    tools::ConfigurePass(pass, options);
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
    collector.RegisterReceivedCode(pass.m_strCode, pass.m_timeCode);
    return Lines(found);
}

std::vector<std::string> InPieces(const std::vector<int16_t>& samples, const DecodeOptions& options,
                                  std::size_t piece, bool handOver)
{
    std::vector<FoundCode> found;
    tools::BoundedAnalysis analysis(
        options, [&](FoundCode f) { found.push_back(std::move(f)); }, handOver);
    for (std::size_t at = 0; at < samples.size();) {
        uint32_t room = 0;
        std::string error;
        int16_t* to = analysis.Room(room, error);
        EXPECT_TRUE(to) << error;
        if (!to)
            break;
        const std::size_t n = std::min({std::size_t{room}, piece, samples.size() - at});
        std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(at), n, to);
        analysis.Arrived(static_cast<uint32_t>(n));
        at += n;
    }
    analysis.End();
    return Lines(found);
}

struct Case {
    const char* name;
    DecodeOptions options;
    TestSignal signal;
};

DecodeOptions With(int trigger, int16_t blank)
{
    DecodeOptions o;
    o.trigger = trigger;
    o.blank = blank;
    return o;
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

std::vector<Case> Cases()
{
    return {
        {"DefaultOptions", With(2, 3), Mixed()},
        {"EveryDigitACode", With(2, 0), Mixed()},
        {"NoTrigger", With(0, 1), Mixed()},
        {"LowTrigger", With(5, 2), Mixed()},
        {"LongSilenceAfterASymbol", With(2, 3),
         TestSignal().Key('7', 100).Silence(40000).Key('8', 100).Silence(50)},
        {"NoiseAboveTheLoweredTriggerAfterALongSilence", With(2, 3),
         TestSignal().Key('7', 100).Silence(2000).Noise(300, 3000, 5).Key('8', 100).Silence(50)},
        {"EveryFourthLoud0", With(2, 0), EveryFourthLoud(0)},
        {"EveryFourthLoud1", With(2, 0), EveryFourthLoud(1)},
        {"EveryFourthLoud2", With(2, 0), EveryFourthLoud(2)},
        {"EveryFourthLoud3", With(2, 0), EveryFourthLoud(3)},
        {"NoSoundAtAll", With(2, 3), TestSignal().Noise(20000, 500, 4)},
        {"LessThanABlock", With(2, 3), TestSignal().Key('4', 30)},
    };
}

TEST(BoundedAnalysis, FindsWhatThePassOverTheWholeInputFindsInAnyPieces)
{
    for (const Case& c : Cases()) {
        const std::vector<std::string> whole = WholeInput(c.signal.Samples(), c.options);
        for (const std::size_t piece :
             {std::size_t{1}, std::size_t{3}, std::size_t{511}, std::size_t{4096}, std::size_t{1} << 20}) {
            for (const bool handOver : {false, true})
                EXPECT_EQ(InPieces(c.signal.Samples(), c.options, piece, handOver), whole)
                    << c.name << ", pieces of " << piece << (handOver ? ", handed over after the blank" : "");
        }
    }
}

} // namespace
} // namespace sorvel
