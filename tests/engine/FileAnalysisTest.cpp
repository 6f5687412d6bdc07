// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CpText.h"
#include "engine/EngineFlags.h"
#include "engine/EngineRig.h"
#include "engine/SoundErrors.h"
#include "engine/TestSignal.h"
#include "receive/DtmfAtRate.h"
#include "sound/WavBytes.h"

namespace sorvel {
namespace {

using test::Chunk;
using test::Cp932;
using test::EngineRig;
using test::Fmt;
using test::Le16;
using test::MsFrames;
using test::Riff;
using test::TempFile;
using test::TestSignal;
using test::WriteBytes;

// Checks the analysis of wave files, from the bytes on disk to the code in the history. A test
// builds samples, wraps them as a RIFF file in a temporary path, starts the analysis on an engine
// rig and lets simulated time run; the engine plays the file through a simulated output while it
// looks for codes. Results are read from the engine's mode, history and pass data, and from what
// the fake host and the simulated device recorded. Other tests stop the analysis early, make the
// output device fail or offer files that must be refused. The constant is the exact mode expected
// right after a successful start.
constexpr uint16_t kAnalysing = MODE_PLAY | MODE_RECEIVE | MODE_HALT | MODE_FILE;

// The analysis samples as a file of another format: every n-th frame (n = rate / 11025)
// carries them, the frames between hold other sound; two channels average to them.
std::string WaveOf(const std::vector<int16_t>& samples, uint32_t rate, uint16_t channels, uint16_t bits)
{
    // 11025 gives 1, 22050 gives 2 and 44100 gives 4. A rate below 11025 would divide to 0 and
    // write no frames at all, hence the lower limit of 1. Rates that are not multiples of 11025 do
    // not fit this scheme.
    const uint32_t step = std::max<uint32_t>(1, rate / 11025);
    std::string data;
    for (int16_t s : samples) {
        for (uint32_t k = 0; k < step; ++k) {
            // The frames between hold 12338, 12331 and 12324 for k = 1 to 3, so a reader that
            // picks the wrong frame or averages neighbours gets something other than the signal.
            const int16_t v = k == 0 ? s : static_cast<int16_t>(12345 - 7 * k);
            // For an even sample such as 500 the channels become 1500 and -500, whose mean is 500
            // again; odd samples stay equal in both. Reading one channel alone would therefore
            // distort the tones. Samples must stay within 1000 of neither int16_t limit, or the
            // cast wraps.
            const int16_t d = static_cast<int16_t>(k == 0 ? (s % 2 == 0 ? 1000 : 0) : 0);
            for (uint16_t c = 0; c < channels; ++c) {
                const int16_t value = channels == 2 ? static_cast<int16_t>(c == 0 ? v + d : v - d) : v;
                // 8-bit wave samples are unsigned with 128 as silence: the high byte is kept and
                // its sign bit flipped, so 0 becomes 0x80, -32768 becomes 0x00 and 32767 becomes
                // 0xFF.
                if (bits == 8)
                    data += static_cast<char>((static_cast<uint16_t>(value) >> 8) ^ 0x80);
                else
                    data += Le16(static_cast<uint16_t>(value));
            }
        }
    }
    return Riff(Fmt{1, channels, rate, bits}.Bytes() + Chunk("data", data));
}

// Runs the analysis to its end.
void RunToEnd(EngineRig& rig)
{
    // Waits for the file flag alone to clear. A timeout is recorded as a failure but does not end
    // the calling test, whose own checks still run.
    EXPECT_TRUE(rig.RunUntil([&] { return !(rig.engine->Mode() & MODE_FILE); }, 120000));
}

// The rate must be a multiple of 11025 for WaveOf. The name becomes part of the test's name, so it
// must be unique and hold only letters, digits or underscores.
struct FormatCase {
    const char* name;
    uint32_t rate;
    uint16_t channels;
    uint16_t bits;
};

class FileFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FileFormats, CodeIsFoundAndTheFilePlaysOnce)
{
    const FormatCase& c = GetParam();
    const TestSignal signal = TestSignal().Silence(300).Code("123").Silence(500);
    TempFile file;
    WriteBytes(file.path, WaveOf(signal.Samples(), c.rate, c.channels, c.bits));
    EngineRig rig;
    rig.host.AddBookEntry("Home", "123");
    // Text put there beforehand, so that the empty edit checked after the start proves a clearing
    // and not just the default.
    rig.host.codeEdit = "typed";
    rig.engine->StartFileAnalysis(file.path);
    ASSERT_TRUE(rig.host.messages.empty());
    EXPECT_EQ(rig.engine->Mode(), kAnalysing);
    EXPECT_EQ(rig.host.codeEdit, "");
    EXPECT_FALSE(rig.engine->CanAnalyseFile());
    RunToEnd(rig);
    EXPECT_EQ(rig.engine->Mode(), 0);
    EXPECT_EQ(rig.engine->State().m_pRecWave, nullptr);
    // Counted in analysis samples, not in file frames: the 44100 Hz file has four times as many
    // frames and still plays this number.
    EXPECT_EQ(rig.sim.Played().size(), signal.Frames());
    EXPECT_EQ(rig.sim.OutputStarts(), 1);
    ASSERT_EQ(rig.engine->History().size(), 1u);
    EXPECT_EQ(rig.engine->History().front()->m_code, "123");
    EXPECT_EQ(rig.engine->History().front()->m_name, "Home");
    EXPECT_EQ(rig.host.codeEdit, "123");
    // The timer is not killed at the moment the mode clears; it needs a later tick to stop itself.
    rig.RunMs(600);
    EXPECT_FALSE(rig.host.TimerRunning(kFileTimer));
}

// Only the 22050 and 44100 Hz cases contain filler frames, only the stereo case needs averaging,
// and the 8-bit case shows that the code survives the loss of each sample's low byte.
INSTANTIATE_TEST_SUITE_P(Files, FileFormats,
                         ::testing::Values(FormatCase{"mono11025x16", 11025, 1, 16},
                                           FormatCase{"mono22050x16", 22050, 1, 16},
                                           FormatCase{"stereo44100x16", 44100, 2, 16},
                                           FormatCase{"mono11025x8", 11025, 1, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// Takes rates that 11025 does not divide, which WaveOf cannot produce.
class ResampledFile : public ::testing::TestWithParam<uint32_t> {};

TEST_P(ResampledFile, CodeIsFoundAndTheFilePlaysAtItsTrueSpeed)
{
    // Made at the file's own rate: only a real conversion to 11025 Hz keeps the tones in tune.
    const uint32_t rate = GetParam();
    const std::vector<int16_t> signal = test::DtmfAtRate{.rate = rate}.Code("159");
    std::string data;
    for (int16_t v : signal)
        data += Le16(static_cast<uint16_t>(v));
    TempFile file;
    WriteBytes(file.path, Riff(Fmt{.rate = rate}.Bytes() + Chunk("data", data)));
    EngineRig rig;
    rig.host.AddBookEntry("Gate", "159");
    rig.engine->StartFileAnalysis(file.path);
    ASSERT_TRUE(rig.host.messages.empty());
    RunToEnd(rig);
    ASSERT_EQ(rig.engine->History().size(), 1u);
    EXPECT_EQ(rig.engine->History().front()->m_code, "159");
    EXPECT_EQ(rig.engine->History().front()->m_name, "Gate");
    // As long as the file: round(frames x 11025 / rate) samples played.
    EXPECT_EQ(rig.sim.Played().size(), (uint64_t{signal.size()} * 11025 + rate / 2) / rate);
}

// One rate above 11025 and one below, so the conversion has to drop samples in one case and add
// them in the other. One second is 48000 or 8000 frames, and either way 11025 samples are played.
INSTANTIATE_TEST_SUITE_P(Files, ResampledFile, ::testing::Values(48000u, 8000u),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

TEST(FileAnalysis, ACodeAtTheVeryEndIsFlushed)
{
    // The last key ends with the file.
    const TestSignal signal = TestSignal().Silence(300).Code("12").Key('3', 100);
    TempFile file;
    WriteBytes(file.path, WaveOf(signal.Samples(), 11025, 1, 16));
    EngineRig rig;
    rig.engine->StartFileAnalysis(file.path);
    RunToEnd(rig);
    ASSERT_EQ(rig.engine->History().size(), 1u); // and it did not start over
    EXPECT_EQ(rig.engine->History().front()->m_code, "123");
    EXPECT_LE(rig.engine->Pass().m_lAnaPos, signal.Frames());
}

TEST(FileAnalysis, AnEarlyStopHandsOverTheCodeButNotThePendingKey)
{
    Settings s;
    // The expected history entry has only two keys. The tests here that expect entries shorter
    // than three keys set this to 0.
    s.Hist_Great3Chr = 0;
    // Keys of Code() take 200 ms each, so the '3' begins at 700 ms and sounds until 4700 ms. The
    // stop at 1800 ms falls well inside it.
    const TestSignal signal = TestSignal().Silence(300).Code("12").Key('3', 4000).Silence(300);
    TempFile file;
    WriteBytes(file.path, WaveOf(signal.Samples(), 11025, 1, 16));
    EngineRig rig(s);
    rig.engine->StartFileAnalysis(file.path);
    rig.RunMs(1800);
    // Makes sure the key was already detected and waiting; otherwise a history of "12" could
    // simply mean that the '3' had not been heard yet.
    ASSERT_EQ(rig.engine->Pass().m_cSymbol, '3');
    rig.engine->StopReceive(); // what every main-form command does first
    EXPECT_EQ(rig.engine->Mode(), 0);
    EXPECT_EQ(rig.sim.OpenOutputs(), 0);
    ASSERT_EQ(rig.engine->History().size(), 1u);
    EXPECT_EQ(rig.engine->History().front()->m_code, "12");
    EXPECT_LT(rig.sim.Played().size(), signal.Frames());
}

TEST(FileAnalysis, TheReceiveButtonEndsIt)
{
    TempFile file;
    WriteBytes(file.path, WaveOf(TestSignal().Silence(5000).Samples(), 11025, 1, 16));
    EngineRig rig;
    rig.engine->StartFileAnalysis(file.path);
    rig.RunMs(600);
    // During a file analysis this press only ends it: the mode is 0 afterwards, with no reception
    // begun.
    rig.engine->StartReceive();
    EXPECT_EQ(rig.engine->Mode(), 0);
    rig.engine->StartReceive(); // and the next press receives
    EXPECT_EQ(rig.engine->Mode(), MODE_RECEIVE);
    // Long enough for the file timer left over from the ended analysis to tick and stop itself
    // while the new reception goes on undisturbed.
    rig.RunMs(1200);
    EXPECT_EQ(rig.engine->Mode() & MODE_RECEIVE, MODE_RECEIVE);
    EXPECT_FALSE(rig.host.TimerRunning(kFileTimer));
}

// The bracket is the whole length in seconds as the status text shows it.
struct LengthCase {
    const char* name;
    uint32_t frames;
    int bracket;
};

class FileLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(FileLength, StatusShowsPositionAndRoundedLength)
{
    TempFile file;
    // Value() takes a number of samples where Silence() takes milliseconds, so the file length is
    // exact to the frame.
    WriteBytes(file.path, WaveOf(TestSignal().Value(0, GetParam().frames).Samples(), 11025, 1, 16));
    EngineRig rig;
    rig.engine->StartFileAnalysis(file.path);
    rig.RunMs(2100);
    // Preset to -1 so that a status text that does not parse fails the comparisons.
    int seconds = -1, bracket = -1;
    std::sscanf(rig.host.statusText.c_str(), "%d(%d)", &seconds, &bracket);
    EXPECT_EQ(bracket, GetParam().bracket);
    // The position drops its fraction, unlike the length: after 2100 ms it reads 2.
    EXPECT_EQ(seconds, static_cast<int>(rig.engine->Pass().m_lWritePos / 11025));
    EXPECT_EQ(seconds, 2);
    // Grey, not the red of a running reception; the mode of a file analysis includes MODE_HALT
    // too.
    EXPECT_EQ(rig.host.LampOf(Lamp::kRec), kLampGrey);
}

// 106943 frames are 9.7 s and show as 10. 104738 frames are a hair above 9.5 s and are still
// expected to show 9, so replacing the rounding by plain round-half-up on the exact quotient would
// break this case.
INSTANTIATE_TEST_SUITE_P(Files, FileLength,
                         ::testing::Values(LengthCase{"tenSeconds", 110250, 10},
                                           LengthCase{"nineSevenSeconds", 106943, 10},
                                           LengthCase{"nineFiveSeconds", 104738, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameter is true when opening the output fails and false when the opened output fails to
// start.
class PlaybackStart : public ::testing::TestWithParam<bool> {};

TEST_P(PlaybackStart, APlaybackThatCannotStartIsReported)
{
    TempFile file;
    WriteBytes(file.path, WaveOf(TestSignal().Code("123").Samples(), 11025, 1, 16));
    EngineRig rig;
    (GetParam() ? rig.sim.FailOpenOutput(true) : rig.sim.FailStartOutput(true));
    rig.engine->StartFileAnalysis(file.path);
    ASSERT_EQ(rig.host.messages.size(), 1u);
    // 13 is the text for an output that cannot be opened, 14 the one for an output that cannot be
    // started.
    EXPECT_EQ(rig.host.messages[0].text, SoundErrorText(GetParam() ? 13 : 14));
    EXPECT_EQ(rig.host.messages[0].caption, Cp932("エラー"));
    EXPECT_EQ(rig.engine->Mode(), 0);
    EXPECT_EQ(rig.engine->State().m_pRecWave, nullptr);
    EXPECT_FALSE(rig.host.TimerRunning(kFileTimer));
    // Counts outputs open now. When only the start fails, the device has been opened and must be
    // closed again.
    EXPECT_EQ(rig.sim.OpenOutputs(), 0);
    EXPECT_TRUE(rig.engine->History().empty());
}

INSTANTIATE_TEST_SUITE_P(Devices, PlaybackStart, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "openFails" : "startFails");
});

// Empty bytes mean that nothing is written to the path.
struct BadFile {
    const char* name;
    std::string bytes;
};

class RefusedFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(RefusedFile, EndsInTheReadFailureWithNothingRunning)
{
    TempFile file;
    if (!GetParam().bytes.empty())
        WriteBytes(file.path, GetParam().bytes);
    EngineRig rig;
    rig.engine->StartFileAnalysis(file.path);
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].text, Cp932("ファイルの読み込みに失敗しました"));
    EXPECT_EQ(rig.host.messages[0].caption, "Sorvelintaka");
    EXPECT_EQ(rig.engine->Mode(), 0);
    EXPECT_EQ(rig.engine->State().m_pRecWave, nullptr);
    EXPECT_FALSE(rig.host.TimerRunning(kFileTimer));
    // Counts every opening so far, unlike OpenOutputs(): a refused file must not even touch the
    // device.
    EXPECT_EQ(rig.sim.OutputsOpened(), 0);
}

// Format tag 3 means float samples. noData lacks the chunk altogether while emptyData has one of
// length 0, and truncatedData declares 4000 bytes but carries two. 3000 Hz is refused although
// 8000 Hz is accepted elsewhere in these tests.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFile,
    ::testing::Values(BadFile{"missing", ""},
                      BadFile{"noChannels", Riff(Fmt{1, 0, 11025, 16, 2}.Bytes() + Chunk("data", "abcd"))},
                      BadFile{"floatFormat", Riff(Fmt{3, 1, 11025, 32}.Bytes() + Chunk("data", "abcd"))},
                      BadFile{"noData", Riff(Fmt{}.Bytes())},
                      BadFile{"emptyData", Riff(Fmt{}.Bytes() + Chunk("data", ""))},
                      BadFile{"truncatedData", Riff(Fmt{}.Bytes() + Chunk("data", "ab", 4000))},
                      BadFile{"notRiff", std::string("RIFX0000WAVE")},
                      BadFile{"rate0", Riff(Fmt{1, 1, 0, 16}.Bytes() + Chunk("data", "abcd"))},
                      BadFile{"rate3000", Riff(Fmt{1, 1, 3000, 16}.Bytes() + Chunk("data", "abcd"))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileAnalysis, RefusedWhileReceiving)
{
    TempFile file;
    WriteBytes(file.path, WaveOf(TestSignal().Code("1").Samples(), 11025, 1, 16));
    EngineRig rig;
    rig.engine->StartReceive();
    rig.engine->StartFileAnalysis(file.path);
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].text, Cp932("ウェーブファイルの解析を実行できません。"));
    // The refusal leaves the running reception untouched.
    EXPECT_EQ(rig.engine->Mode(), MODE_RECEIVE);
}

} // namespace
} // namespace sorvel
