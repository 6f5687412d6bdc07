// SPDX-License-Identifier: GPL-3.0-or-later
// decode with either detector: the standard one by default on recordings made anywhere (quiet,
// off pitch, on one channel, noisy), the program's analysis when asked for, the channels one by
// one or together, and the options that belong to one detector refused with the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "detect/KeypadSignal.h"
#include "shell/ScratchDir.h"
#include "tools/JsonObject.h"
#include "tools/ToolFiles.h"
#include "tools/ToolRun.h"

namespace sorvel {
namespace {

using test::KeypadSignal;
using test::KeypadTone;
using test::RunTool;
using test::ToolRun;

constexpr char kAllKeys[] = "1234567890*#ABCD";

// A 16-bit PCM WAV file of one or more channels at rate (channels padded to the longest).
void WriteChannels(const std::string& path, uint32_t rate, std::vector<KeypadSignal> channels)
{
    std::size_t frames = 0;
    for (const KeypadSignal& c : channels)
        frames = std::max(frames, c.Samples().size());
    std::vector<std::vector<int16_t>> pcm;
    for (KeypadSignal& c : channels) {
        c.Samples().resize(frames, 0.0f);
        pcm.push_back(c.Pcm16());
    }
    std::string data;
    for (std::size_t i = 0; i < frames; ++i) {
        for (const std::vector<int16_t>& c : pcm)
            data += test::Le16(static_cast<uint16_t>(c[i]));
    }
    const test::Fmt fmt{.channels = static_cast<uint16_t>(channels.size()), .rate = rate};
    test::WriteBytes(path, test::Riff(fmt.Bytes() + test::Chunk("data", data)));
}

KeypadSignal Keys(uint32_t rate, std::string_view keys, KeypadTone tone = {}, double leadMs = 300)
{
    KeypadSignal s(rate);
    s.Silence(leadMs).Keys(keys, tone, 100).Silence(500);
    return s;
}

// The recordings the README's decode examples promise every code of, with its command line.
struct RecordingCase {
    const char* name;
    uint32_t rate;
    std::vector<KeypadSignal> channels;
};

void PrintTo(const RecordingCase& c, std::ostream* os)
{
    *os << c.name;
}

KeypadSignal Noisy(KeypadSignal s, double snrDb)
{
    s.AddNoise(snrDb, 7);
    return s;
}

std::vector<RecordingCase> Recordings()
{
    const KeypadTone quiet{.lowDb = -40, .highDb = -40};
    const KeypadTone fast{.lowFactor = 1.02, .highFactor = 1.02};
    const KeypadTone slow{.lowFactor = 0.98, .highFactor = 0.98};
    const KeypadTone twisted{.lowDb = -12, .highDb = -18};
    return {
        {"QuietTelephone", 8000, {Keys(8000, kAllKeys, quiet)}},
        {"Quiet44100", 44100, {Keys(44100, kAllKeys, quiet)}},
        {"TwoPercentFast", 48000, {Keys(48000, kAllKeys, fast)}},
        {"TwoPercentSlow", 22050, {Keys(22050, kAllKeys, slow)}},
        {"OneSidedStereo", 44100, {Keys(44100, kAllKeys), KeypadSignal(44100)}},
        {"OtherSideStereo", 16000, {KeypadSignal(16000), Keys(16000, kAllKeys, quiet)}},
        {"WhiteNoise6dB", 8000, {Noisy(Keys(8000, kAllKeys, twisted), 6)}},
    };
}

class DecodeRecording : public ::testing::TestWithParam<RecordingCase> {};

TEST_P(DecodeRecording, TheDefaultGivesEveryKey)
{
    ScratchDir dir;
    const std::string path = dir / "rec.wav";
    WriteChannels(path, GetParam().rate, GetParam().channels);
    const ToolRun run = RunTool({"decode", path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, std::string(kAllKeys) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Recordings, DecodeRecording, ::testing::ValuesIn(Recordings()),
                         [](const auto& info) { return std::string(info.param.name); });

// Argument checks: each detector's own options, the channel and the floor.
struct OptionCase {
    const char* name;
    std::vector<std::string> args; // before the file
    int exitCode;
    std::string out;
    std::string error; // a part of standard error
};

void PrintTo(const OptionCase& c, std::ostream* os)
{
    *os << c.name;
}

class DecodeDetectorOption : public ::testing::TestWithParam<OptionCase> {};

TEST_P(DecodeDetectorOption, GivesItsResultOrItsReason)
{
    // "123" on the left channel at -40 dBFS per tone, "456" on the right at -10 dBFS, later.
    ScratchDir dir;
    const std::string path = dir / "call.wav";
    WriteChannels(path, 44100,
                  {Keys(44100, "123", {.lowDb = -40, .highDb = -40}), Keys(44100, "456", {}, 1300)});
    std::vector<std::string> args = {"decode"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    args.push_back(path);
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
    EXPECT_EQ(run.out, GetParam().out);
    EXPECT_NE(run.err.find(GetParam().error), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Options, DecodeDetectorOption,
    ::testing::Values(
        OptionCase{"MixOfBoth", {}, 0, "123456\n", ""},
        OptionCase{"FirstChannel", {"--channel", "1"}, 0, "123\n", ""},
        OptionCase{"SecondChannel", {"--channel", "2"}, 0, "456\n", ""},
        OptionCase{"EachChannel", {"--channel", "each", "--times"}, 0, "1:0.300\t123\n2:1.300\t456\n", ""},
        OptionCase{"FloorAboveTheQuietSide", {"--channel", "each", "--floor", "-35"}, 0, "2:456\n", ""},
        OptionCase{"ProgramEachChannel", {"--detector", "program", "--channel", "each"}, 0, "2:456\n", ""},
        OptionCase{"ProgramSecondChannel", {"--trigger", "0", "--channel", "2"}, 0, "456\n", ""},
        OptionCase{"NoThirdChannel", {"--channel", "3"}, 1, "", "has no channel 3 (2 channels)"},
        OptionCase{"ModeWithStandard", {"--detector", "standard", "--mode", "2"}, 2, "", "--mode belongs to"},
        OptionCase{"LiveWithStandard", {"--live", "--detector", "standard"}, 2, "", "--live belongs to"},
        OptionCase{
            "FloorWithProgram", {"--detector", "program", "--floor", "-40"}, 2, "", "--floor belongs to"},
        OptionCase{"FloorWithTrigger", {"--trigger", "1", "--floor", "-40"}, 2, "", "--floor belongs to"},
        OptionCase{"UnknownDetector", {"--detector", "fast"}, 2, "", "standard or program, not 'fast'"},
        OptionCase{"FloorAboveFullScale", {"--floor", "3"}, 2, "", "--floor takes"},
        OptionCase{"FloorNotANumber", {"--floor", "-4x"}, 2, "", "--floor takes"},
        OptionCase{"ChannelZero", {"--channel", "0"}, 2, "", "--channel takes"},
        OptionCase{"ChannelByName", {"--channel", "left"}, 2, "", "--channel takes"},
        OptionCase{"LiveWithOneChannel", {"--live", "--channel", "1"}, 2, "", "leave out --channel"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeDetector, ProgramOptionsAloneSelectTheProgramsAnalysis)
{
    // At -25 dBFS per tone: below the program's trigger at its -10dB default, above the floor.
    ScratchDir dir;
    const std::string path = dir / "low.wav";
    WriteChannels(path, 11025, {Keys(11025, "2580", {.lowDb = -25, .highDb = -25})});
    EXPECT_EQ(RunTool({"decode", path}).out, "2580\n");
    for (const std::vector<std::string>& program : {std::vector<std::string>{"--mode", "2"},
                                                    {"--trigger", "2"},
                                                    {"--live"},
                                                    {"--detector", "program"}}) {
        std::vector<std::string> args = {"decode"};
        args.insert(args.end(), program.begin(), program.end());
        args.push_back(path);
        EXPECT_EQ(RunTool(args).out, "") << program[0];
    }
}

// One channel of many goes through another conversion than the program's mix: the same
// samples, so the same codes at the same times as the channel alone in a mono file.
class ProgramChannel : public ::testing::TestWithParam<uint32_t> {};

TEST_P(ProgramChannel, AnalysesTheChannelAsTheSameSamplesInAMonoFile)
{
    const uint32_t rate = GetParam();
    ScratchDir dir;
    KeypadSignal wanted = Keys(rate, "19#0", {.ms = 60}, 250);
    wanted.Silence(4000);
    wanted.Keys("7D*", {.lowDb = -8, .highDb = -11}, 35);
    const std::string mono = dir / "mono.wav", stereo = dir / "stereo.wav";
    WriteChannels(mono, rate, {wanted});
    WriteChannels(stereo, rate, {Noisy(Keys(rate, "555"), 0), wanted});
    const ToolRun alone = RunTool({"decode", "--detector", "program", "--times", "--trigger", "0", mono});
    const ToolRun picked =
        RunTool({"decode", "--detector", "program", "--times", "--trigger", "0", "--channel", "2", stereo});
    // The mono file's channel picked by number: its 16-bit samples taken as they are.
    const ToolRun first =
        RunTool({"decode", "--detector", "program", "--times", "--trigger", "0", "--channel", "1", mono});
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_NE(alone.out, "");
    EXPECT_EQ(picked.out, alone.out);
    EXPECT_EQ(first.out, alone.out);
}

INSTANTIATE_TEST_SUITE_P(Rates, ProgramChannel, ::testing::Values(11025u, 44100u, 48000u),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

// A mono 16-bit file reaches the standard detector as it is, one channel of many as floats: the
// same digits at the same times.
TEST(DecodeDetector, StandardDetectorFindsInAMonoFileWhatItFindsInThatChannelOfMany)
{
    for (const uint32_t rate : {8000u, 48000u}) {
        ScratchDir dir;
        KeypadSignal wanted = Keys(rate, "19#0", {.ms = 45}, 250);
        wanted.Keys("7D*", {.lowDb = -24, .highDb = -27, .lowFactor = 1.015}, 40);
        const std::string mono = dir / "mono.wav", stereo = dir / "stereo.wav";
        WriteChannels(mono, rate, {Noisy(wanted, 20)});
        WriteChannels(stereo, rate, {Keys(rate, "555"), Noisy(wanted, 20)});
        const ToolRun alone = RunTool({"decode", "--digits", "--times", mono});
        const ToolRun picked = RunTool({"decode", "--digits", "--times", "--channel", "2", stereo});
        ASSERT_EQ(alone.exitCode, 0) << alone.err;
        EXPECT_EQ(std::count(alone.out.begin(), alone.out.end(), '\n'), 7) << rate << " Hz: " << alone.out;
        EXPECT_EQ(picked.out, alone.out) << rate << " Hz";
    }
}

TEST(DecodeDetector, JsonNamesTheChannelOfEachCode)
{
    ScratchDir dir;
    const std::string path = dir / "both.wav";
    WriteChannels(path, 8000, {Keys(8000, "12", {}, 900), Keys(8000, "34")});
    const ToolRun run = RunTool({"decode", "--json", "--channel", "each", path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string first = run.out.substr(0, run.out.find('\n'));
    const auto a = test::JsonObject::Parse(first);
    const auto b = test::JsonObject::Parse(run.out.substr(first.size() + 1));
    ASSERT_TRUE(a && b) << run.out;
    // In the order of their times: the right channel's code came first.
    EXPECT_EQ(a->at("channel"), "2");
    EXPECT_EQ(a->at("code"), "34");
    EXPECT_EQ(b->at("channel"), "1");
    EXPECT_EQ(b->at("code"), "12");
}

} // namespace
} // namespace sorvel
