// SPDX-License-Identifier: GPL-3.0-or-later
// sorvel-dtmf run as a program: the files it writes, what it prints, its exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sound/WavBytes.h"
#include "tools/ToolRun.h"

namespace sorvel {
namespace {

using test::RunTool;
using test::ToolRun;

// Reads one sample of a 16-bit mono WAV laid out as this program writes it: 12 bytes of RIFF
// header, 24 of format chunk and 8 of data chunk header put the samples at byte 44. There is no
// bounds check, so a caller has to assert the file size first.
int16_t SampleAt(const std::string& file, std::size_t frame)
{
    // Two bytes a frame: frame 1000 starts at byte 2044.
    const std::size_t at = 44 + 2 * frame;
    // Low byte first. Each char goes through uint8_t because a plain char may be signed, and its
    // sign bits would then swamp the other byte: AF 4F must give 0x4FAF, which is 20399. The last
    // cast brings back negative samples.
    return int16_t(uint16_t(uint8_t(file[at]) | uint8_t(file[at + 1]) << 8));
}

// Pins the file byte for byte where it matters: sizes, chunk order, the first samples of the tone
// and the comment chunk at the end. A change to the default timing, level or rate shows up here
// first.
TEST(SorvelDtmfEncode, WritesTheSendStreamOfACode)
{
    test::TempFile out;
    const ToolRun run = RunTool({"encode", "1", "-o", out.path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string f = test::ReadBytes(out.path);
    // Lead-in 1000, tone 551, gap 551, tail 2205 frames of 16-bit mono, then the comment chunk.
    ASSERT_EQ(f.size(), 44u + 2 * 4307 + 138);
    EXPECT_EQ(f.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own eight-byte header but counts the comment chunk after the
    // samples: 8796 bytes in all give 8788.
    EXPECT_EQ(test::Le32At(f, 4), f.size() - 8);
    // 28 bytes are "WAVE" and "fmt " (8), the chunk's size field (4) and its 16-byte body, so the
    // data chunk has to start at byte 36.
    EXPECT_EQ(f.substr(8, 28), "WAVEfmt " + test::Le32(16) + test::Fmt{}.Body());
    EXPECT_EQ(f.substr(36, 4), "data");
    EXPECT_EQ(test::Le32At(f, 40), 2u * 4307);
    // The tone itself starts at 0, so frame 1000 cannot be told from the silent lead-in; 12336 at
    // frame 1001 is what fixes where it begins.
    const std::vector<int16_t> expected = {0, 12336, 20399, 21664, 16329, 7103};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(SampleAt(f, 1000 + i), expected[i]) << "frame " << 1000 + i;
    EXPECT_EQ(SampleAt(f, 999), 0);
    // Everything after the last sample is compared, so the file has to end with the comment chunk.
    // A code encoded without a comment still gets one, with empty text.
    EXPECT_EQ(f.substr(44 + 2 * 4307), test::Zstr(""));
}

// A --blank argument and the gap it must produce. The argument stays text because its spelling,
// such as decimals, is part of what is tested.
struct Gap {
    const char* name;
    std::string ms;
    uint32_t frames; // at 11025 Hz
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure, not
// the bytes of the struct. It has to stay in the namespace of the type.
void PrintTo(const Gap& c, std::ostream* os)
{
    *os << c.name;
}

class SorvelDtmfEncodeGap : public ::testing::TestWithParam<Gap> {};

// --blank in milliseconds, decimals too: frames as the program counts whole ones, and a gap
// shorter than a frame still one frame, not the whole 6000-frame buffer of 0.
TEST_P(SorvelDtmfEncodeGap, IsCutToItsFrames)
{
    // Only the data size is checked, as the other three parts keep their length. For 0.5 ms that
    // is 1000 + 551 + 5 + 2205 = 3761 frames, or 7522 bytes.
    test::TempFile out;
    const ToolRun run = RunTool({"encode", "1", "-o", out.path, "--blank", GetParam().ms});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string f = test::ReadBytes(out.path);
    // Lead-in 1000, tone 551, the gap, tail 2205 frames.
    EXPECT_EQ(test::Le32At(f, 40), 2u * (1000 + 551 + GetParam().frames + 2205));
}

// Fractions of a frame are dropped: 50 ms is 551.25 frames and gives 551, 20.75 ms is 228.77 and
// gives 228. 0.01 ms is 0.11 of a frame and would drop to 0, which means the whole buffer, so it
// is raised to 1.
INSTANTIATE_TEST_SUITE_P(Milliseconds, SorvelDtmfEncodeGap,
                         ::testing::Values(Gap{"Whole", "50", 551}, Gap{"Half", "0.5", 5},
                                           Gap{"Decimals", "20.75", 228}, Gap{"BelowAFrame", "0.01", 1},
                                           Gap{"Zero", "0", 6000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SorvelDtmfEncode, WritesTheSameFileToStandardOutput)
{
    // The file written by name is the reference. Standard output must match it byte for byte, so
    // no message may be mixed into it and the header must carry the same sizes although a pipe
    // cannot be rewound.
    test::TempFile out;
    ASSERT_EQ(RunTool({"encode", "1#", "-o", out.path}).exitCode, 0);
    const ToolRun run = RunTool({"encode", "1#", "-o", "-"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, test::ReadBytes(out.path));
}

// One output format: the suffix selects it, the rate is passed to --rate, and the magic proves
// that the container really is the one asked for.
struct EncodedFormat {
    const char* name;
    std::string suffix;
    std::string rate;
    std::string magic; // the file's first bytes
};

void PrintTo(const EncodedFormat& c, std::ostream* os)
{
    *os << c.name;
}

class SorvelDtmfEncodeFormat : public ::testing::TestWithParam<EncodedFormat> {};

// The format the name asks for, at the rate asked for, decodes back to the code.
TEST_P(SorvelDtmfEncodeFormat, DecodesBackToTheCode)
{
    test::TempFile out(GetParam().suffix);
    // The suffix takes the place of the last four characters of the temporary name, so the name
    // ends exactly as the row spells it, upper case included. This can differ from out.path, which
    // is why the test removes the file itself.
    const std::string path = out.path.substr(0, out.path.size() - 4) + GetParam().suffix;
    const ToolRun run = RunTool({"encode", "159D*0#", "-o", path, "--rate", GetParam().rate});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string bytes = test::ReadBytes(path);
    EXPECT_EQ(bytes.substr(0, GetParam().magic.size()), GetParam().magic);
    // Decode is not told the rate or format and must take both from the file. Comparing the
    // decoded code, not samples, lets a lossy format such as Ogg pass.
    const ToolRun decoded = RunTool({"decode", path});
    EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
    EXPECT_EQ(decoded.out, "159D*0#\n");
    std::remove(path.c_str());
}

// The function at the end turns each row into a test name. GoogleTest needs these to be unique
// within the suite and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, SorvelDtmfEncodeFormat,
                         ::testing::Values(EncodedFormat{"Flac48000", ".flac", "48000", "fLaC"},
                                           EncodedFormat{"Ogg11025", ".ogg", "11025", "OggS"},
                                           EncodedFormat{"Wav8000", ".wav", "8000", "RIFF"},
                                           EncodedFormat{"Wav44100", ".WAV", "44100", "RIFF"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SorvelDtmfEncode, RefusesACodeWithoutASymbolNamingItsCharacters)
{
    test::TempFile out;
    const ToolRun run = RunTool({"encode", "xyzx", "-o", out.path});
    EXPECT_EQ(run.exitCode, 2);
    // The x appears twice in the code but once in the message: each unusable character is named a
    // single time, in order of first appearance.
    EXPECT_NE(run.err.find("'xyz' are none"), std::string::npos) << run.err;
    // The code is refused before any sound is written, so the output path holds no bytes.
    EXPECT_EQ(test::ReadBytes(out.path), "");
}

TEST(SorvelDtmfInfo, PrintsTheFormatOfAnEncodedFile)
{
    test::TempFile out;
    ASSERT_EQ(RunTool({"encode", "1", "-o", out.path}).exitCode, 0);
    const ToolRun run = RunTool({"info", out.path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The length is frames over rate, rounded to milliseconds: 4307 / 11025 = 0.3907, shown as
    // 0.391. An empty comment still gets its line, with the space after the colon.
    EXPECT_EQ(run.out, "format: WAV (Microsoft)\nencoding: Signed 16 bit PCM\nrate: 11025 Hz\nchannels: 1\nbits: 16\n"
                       "frames: 4307\nlength: 0.391 s\ncomment: \n");
}

TEST(SorvelDtmfInfo, PrintsAVoiceRecordsCommentAsUtf8)
{
    const ToolRun run = RunTool({"info", std::string(SORVEL_TEST_DATA) + "/wav/voice-record-11025-1-8.wav"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // 7 frames at 11025 Hz last 0.0006 s, which rounds up to 0.001. The comment is compared as
    // UTF-8, with its wide and half-width characters and the double space kept.
    EXPECT_EQ(run.out, "format: WAV (Microsoft)\nencoding: Unsigned 8 bit PCM\nrate: 11025 Hz\nchannels: 1\nbits: 8\n"
                       "frames: 7\nlength: 0.001 s\ncomment: Sorvelintaka 受信記録  24/05/17 09:30 ｺｰﾄﾞ:123 (test)\n");
}

TEST(SorvelDtmfInfo, EscapesControlCharactersOfAComment)
{
    test::TempFile file;
    // The data chunk is empty, so this also shows that a file with no frames is described and not
    // refused.
    test::WriteBytes(file.path, test::Riff(test::Fmt{}.Bytes() + test::Chunk("data", "") +
                                           test::Zstr("a\x1b[2Jb\x81\xff")));
    const ToolRun run = RunTool({"info", file.path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The escape byte comes out as the four characters \x1B and the printable [2J after it stays
    // as it is. Sent raw, that sequence would clear the user's terminal. The bytes 81 and FF are
    // shown the same way.
    EXPECT_NE(run.out.find("comment: a\\x1B[2Jb\\x81\\xFF\n"), std::string::npos) << run.out;
}

struct InfoCase {
    const char* name;
    std::string path;
    int exitCode;
    std::string out;     // a part of standard output
    std::string message; // a part of the line on standard error; empty: none
};

void PrintTo(const InfoCase& c, std::ostream* os)
{
    *os << c.name;
}

class SorvelDtmfInfoFiles : public ::testing::TestWithParam<InfoCase> {};

// Every file decode reads is described as decode reads it; the others are refused in English.
TEST_P(SorvelDtmfInfoFiles, DescribesOrSaysWhyNot)
{
    const ToolRun run = RunTool({"info", GetParam().path});
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
    // An empty expected part is found in any text, so the refused rows put no condition on
    // standard output.
    EXPECT_NE(run.out.find(GetParam().out), std::string::npos) << run.out;
    if (GetParam().message.empty()) {
        EXPECT_EQ(run.err, "");
    } else {
        // rfind from position 0 can match only at the start, which makes this a "starts with"
        // check. The line names the command and the path as it was given.
        EXPECT_EQ(run.err.rfind("sorvel-dtmf info: " + GetParam().path + ": ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

const std::string kWavData = std::string(SORVEL_TEST_DATA) + "/wav/";

// A short file is still a success: 16 bytes are 8 frames of two bytes, described with exit 0 and a
// warning on standard error. A data size of FFFFFFFF gets no such warning, although it too is more
// than the file holds. Only a file that cannot be read at all exits 1.
INSTANTIATE_TEST_SUITE_P(
    Files, SorvelDtmfInfoFiles,
    ::testing::Values(
        InfoCase{"Missing", kWavData + "no-such-file.wav", 1, "", "cannot open the file (No such file or directory)"},
        InfoCase{"Directory", std::string(SORVEL_TEST_DATA) + "/wav", 1, "", "is a directory"},
        InfoCase{"Garbage", kWavData + "garbage.wav", 1, "", "not a sound file that can be read"},
        InfoCase{"TruncatedData", kWavData + "truncated-data.wav", 0, "frames: 8\n",
                 "warning: cut short: the data chunk claims 2000 bytes, the file holds 16"},
        InfoCase{"DataSizeFFFFFFFF", kWavData + "data-size-ffffffff.wav", 0, "rate: 11025 Hz\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace test {
// A command line and its exit code, shared by the usage, missing server and full disk suites. It
// sits in a named namespace, hence the inline on its PrintTo.
struct Usage {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
};

inline void PrintTo(const Usage& c, std::ostream* os)
{
    *os << c.name;
}
} // namespace test

namespace {

using test::Usage;

class SorvelDtmfUsage : public ::testing::TestWithParam<Usage> {};

TEST_P(SorvelDtmfUsage, ExitsWithItsCode)
{
    const ToolRun run = RunTool(GetParam().args);
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
    // Help goes to stdout; a usage error says what is wrong on stderr in one line and points
    // to the help, writing nothing else.
    if (GetParam().exitCode == 0) {
        // Two openings are accepted because --version prints the program's name directly, without
        // "usage: ".
        EXPECT_TRUE(run.out.rfind("usage: sorvel-dtmf", 0) == 0 || run.out.rfind("sorvel-dtmf ", 0) == 0)
            << run.out;
    } else {
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
    }
}

// Exit 2 means the arguments themselves are wrong. The named files need not exist: info exits 1
// for a missing file, so a 2 shows the arguments were judged first. A decimal comma, as in 0,5, is
// not a number here. In the listen rows the program's own receiver is the default and takes no
// --floor, --digits or decimal --blank, while the standard detector takes no --mode or --trigger.
// The clash is found whichever option comes first, as the --trigger row shows.
const std::vector<Usage> kUsages = {
    Usage{"Help", {"--help"}, 0},
    Usage{"EncodeHelp", {"encode", "--help"}, 0},
    Usage{"InfoHelp", {"info", "-h"}, 0},
    Usage{"NoCommand", {}, 2},
    Usage{"UnknownCommand", {"transmogrify", "x.wav"}, 2},
    Usage{"EncodeWithoutOutput", {"encode", "1"}, 2},
    Usage{"EncodeWithoutCode", {"encode", "-o", "x.wav"}, 2},
    Usage{"EncodeOutputWithoutValue", {"encode", "1", "-o"}, 2},
    Usage{"EncodeMarkNotANumber", {"encode", "1", "-o", "x.wav", "--mark", "abc"}, 2},
    Usage{"EncodeBlankOutOfRange", {"encode", "1", "-o", "x.wav", "--blank", "32768"}, 2},
    Usage{"EncodeBlankNotANumber", {"encode", "1", "-o", "x.wav", "--blank", "0,5"}, 2},
    Usage{"EncodeUnknownOption", {"encode", "1", "-o", "x.wav", "--loud"}, 2},
    Usage{"EncodeEmptyCode", {"encode", "", "-o", "x.wav"}, 2},
    Usage{"EncodeFormatNotWritten", {"encode", "1", "-o", "x.mp3"}, 2},
    Usage{"EncodeRateTooLow", {"encode", "1", "-o", "x.wav", "--rate", "3999"}, 2},
    Usage{"Version", {"--version"}, 0},
    Usage{"BookHelp", {"book", "--help"}, 0},
    Usage{"BookWithoutCommand", {"book"}, 2},
    Usage{"InfoWithoutFile", {"info"}, 2},
    Usage{"InfoTwoFiles", {"info", "a.wav", "b.wav"}, 2},
    Usage{"InfoUnknownOption", {"info", "--frames", "a.wav"}, 2},
    Usage{"DecodeHelp", {"decode", "--help"}, 0},
    Usage{"DecodeWithoutFile", {"decode", "-j", "2"}, 2},
    Usage{"DecodeJobsZero", {"decode", "-j0", "a.wav"}, 2},
    Usage{"DecodeJobsWithoutValue", {"decode", "a.wav", "--jobs"}, 2},
    Usage{"DecodeRawNotANumber", {"decode", "--raw", "fast", "-"}, 2},
    Usage{"DecodeStandardInputTwice", {"decode", "-", "-"}, 2},
    Usage{"DecodeBookWithoutFile", {"decode", "a.wav", "--book"}, 2},
    Usage{"DecodeEmptyFileName", {"decode", ""}, 2},
#ifdef SORVEL_TOOL_LISTEN
    Usage{"ListenHelp", {"listen", "--help"}, 0},
    Usage{"ListenUnknownOption", {"listen", "--loud"}, 2},
    Usage{"ListenModeOutOfRange", {"listen", "--mode", "4"}, 2},
    Usage{"ListenModeWithStandard", {"listen", "--detector", "standard", "--mode", "2"}, 2},
    Usage{"ListenTriggerWithStandard", {"listen", "--trigger", "0", "--detector", "standard"}, 2},
    Usage{"ListenFloorWithProgram", {"listen", "--floor", "-40"}, 2},
    Usage{"ListenUnknownDetector", {"listen", "--detector", "fast"}, 2},
    Usage{"ListenDigitsWithProgram", {"listen", "--digits"}, 2},
    Usage{"ListenBlankDecimalsWithProgram", {"listen", "--blank", "0.5"}, 2},
    Usage{"ListenBlankNotANumber", {"listen", "--detector", "standard", "--blank", "soon"}, 2},
#endif
};

INSTANTIATE_TEST_SUITE_P(Arguments, SorvelDtmfUsage, ::testing::ValuesIn(kUsages),
                         [](const auto& info) { return std::string(info.param.name); });

#ifdef SORVEL_TOOL_LISTEN
// Points the tool at a dead server through the environment, which the started program inherits
// from the test process.
class SorvelDtmfListenWithoutServer : public ::testing::TestWithParam<Usage> {
  protected:
    // A socket that does not exist: no sound server answers, whatever runs on the machine.
    void SetUp() override
    {
        // The value is copied before setenv, which may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv("PULSE_SERVER"))
            m_old = old;
        setenv("PULSE_SERVER", "unix:/nonexistent/sorvel-test/pulse/native", 1);
    }
    // Puts the variable back so that later tests in this process see the environment they would
    // have had.
    void TearDown() override
    {
        if (m_old)
            setenv("PULSE_SERVER", m_old->c_str(), 1);
        else
            unsetenv("PULSE_SERVER");
    }
    // Empty when the variable was not set at all, which differs from set to an empty string;
    // TearDown then unsets it.
    std::optional<std::string> m_old;
};

// Without a sound server every way of listening says so in one line and exits 1, before it
// looks for a device.
TEST_P(SorvelDtmfListenWithoutServer, SaysSoAndExitsOne)
{
    const ToolRun run = RunTool(GetParam().args);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "sorvel-dtmf listen: no sound server answers (PulseAudio or PipeWire), so there is no input "
                       "to record from\n");
}

// The rows cover listing, both detectors and a named device. The named one must give the same
// message, not one about an unknown device.
INSTANTIATE_TEST_SUITE_P(Ways, SorvelDtmfListenWithoutServer,
                         ::testing::Values(Usage{"ListDevices", {"listen", "--list-devices"}, 1},
                                           Usage{"ProgramsReceiver", {"listen", "--json"}, 1},
                                           Usage{"StandardDetector", {"listen", "--detector", "standard"}, 1},
                                           Usage{"NamedDevice", {"listen", "--device", "LoopIn"}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

// The directory is missing, so opening the output fails. The arguments are valid, which makes this
// exit 1 and not the 2 of a usage error.
TEST(SorvelDtmfEncode, FailsWhenTheFileCannotBeWritten)
{
    const ToolRun run = RunTool({"encode", "1", "-o", ::testing::TempDir() + "sorvel-no-such-dir/x.wav"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
}

} // namespace
} // namespace sorvel

namespace sorvel {
namespace {

class SorvelDtmfFullDisk : public ::testing::TestWithParam<test::Usage> {};

// What a command prints to a full disk is lost: exit 1 with a line saying so, for every command.
TEST_P(SorvelDtmfFullDisk, ExitsOneWithAMessage)
{
    test::TempFile wav;
    ASSERT_EQ(RunTool({"encode", "1", "-o", wav.path}).exitCode, 0);
    // A copy, since the parameter is const. The word WAV in a row stands for the temporary file,
    // whose path is known only while the test runs.
    std::vector<std::string> args = GetParam().args;
    for (std::string& a : args)
        a = a == "WAV" ? wav.path : a;
    // On Linux every write to /dev/full fails with "No space left on device". Short output may sit
    // in a buffer until it is flushed, so the program has to check the flush too, or help and
    // version would still exit 0. Standard error is not redirected and carries the message.
    const ToolRun run = RunTool(args, "> /dev/full");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SorvelDtmfFullDisk,
    ::testing::Values(test::Usage{"Help", {"--help"}, 1}, test::Usage{"Version", {"--version"}, 1},
                      test::Usage{"DecodeHelp", {"decode", "--help"}, 1},
                      test::Usage{"BookHelp", {"book", "--help"}, 1}, test::Usage{"Info", {"info", "WAV"}, 1},
                      test::Usage{"EncodeToStandardOutput", {"encode", "1", "-o", "-"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvel
