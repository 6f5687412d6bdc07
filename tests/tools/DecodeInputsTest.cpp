// SPDX-License-Identifier: GPL-3.0-or-later
// decode on recordings as they are found and on streams of every format: a file cut short or
// with placeholder sizes decodes up to its last whole frame, streams take what files take,
// headerless samples come in every common encoding, and absurd headers are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "tools/ToolFiles.h"
#include "tools/ToolRun.h"

namespace sorvel {
namespace {

using test::RunTool;
using test::ToolRun;

// Two codes from the tests' own generator: the first one whole in any half of the file.
std::string TwoCodes()
{
    return test::SampleBytes(
        test::TestSignal().Silence(200).Code("147").Silence(3500).Code("2580").Silence(3500).Samples());
}

std::string Wav(const std::string& data, std::optional<uint32_t> riffSize, std::optional<uint32_t> dataSize)
{
    return test::Riff(test::Fmt{}.Bytes() + test::Chunk("data", data, dataSize), "WAVE", riffSize);
}

// The 16-bit samples of data in another encoding of a WAV file.
std::string Reencoded(const std::string& data, std::string (*encode)(int16_t))
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
        bytes += encode(static_cast<int16_t>(uint8_t(data[i]) | uint8_t(data[i + 1]) << 8));
    return bytes;
}

std::string Float32(int16_t sample)
{
    const float value = static_cast<float>(sample) / 32768.0f;
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return test::Le32(bits);
}

// G.711: sign, a 3-bit segment and 4 bits within it; mu-law on the biased magnitude.
std::string MuLaw(int16_t sample)
{
    const int sign = sample < 0 ? 0x80 : 0;
    const int magnitude = std::min(std::abs(int(sample)), 32635) + 0x84;
    int segment = 7;
    while (segment > 0 && !(magnitude & (0x80 << segment)))
        --segment;
    return std::string(1, char(~(sign | segment << 4 | ((magnitude >> (segment + 3)) & 0x0F))));
}

std::string ALaw(int16_t sample)
{
    const int sign = sample >= 0 ? 0x80 : 0;
    const int magnitude = sample >= 0 ? sample : -(sample + 1);
    int segment = 7;
    while (segment > 0 && !(magnitude & (0x80 << segment)))
        --segment;
    const int within = (magnitude >> (segment == 0 ? 4 : segment + 3)) & 0x0F;
    return std::string(1, char((sign | segment << 4 | within) ^ 0x55));
}

// A WAV file whose data chunk claims all of data and holds its first cut bytes.
std::string CutWav(const test::Fmt& fmt, const std::string& data, std::size_t cut)
{
    return test::Riff(fmt.Bytes() + "data" + test::Le32(uint32_t(data.size())) + data.substr(0, cut), "WAVE",
                      uint32_t(4 + fmt.Bytes().size() + 8 + data.size()));
}

std::string CutWarning(std::size_t claimed, std::size_t held)
{
    return "cut short: the data chunk claims " + std::to_string(claimed) + " bytes, the file holds " +
           std::to_string(held) + "; decoded up to its last whole frame";
}

struct AsFound {
    const char* name;
    std::string bytes;
    std::string codes;   // printed, file or stream alike
    std::string warning; // on standard error for the file; empty: none
};

void PrintTo(const AsFound& c, std::ostream* os)
{
    *os << c.name;
}

class DecodeAsFound : public ::testing::TestWithParam<AsFound> {};

// Both detectors, each reading the input its own way.
const std::vector<std::vector<std::string>> kDetectors = {{"--detector", "standard"}, {"--detector", "program"}};

std::vector<std::string> Args(const std::vector<std::string>& detector, const std::vector<std::string>& options,
                              const std::string& input)
{
    std::vector<std::string> args = {"decode"};
    args.insert(args.end(), detector.begin(), detector.end());
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(input);
    return args;
}

TEST_P(DecodeAsFound, FileAndStreamGiveWhatIsThere)
{
    test::TempFile file;
    test::WriteBytes(file.path, GetParam().bytes);
    for (const auto& detector : kDetectors) {
        const ToolRun asFile = RunTool(Args(detector, {}, file.path));
        EXPECT_EQ(asFile.exitCode, 0) << asFile.err;
        EXPECT_EQ(asFile.out, GetParam().codes) << detector[1];
        if (GetParam().warning.empty()) {
            EXPECT_EQ(asFile.err, "");
        } else {
            EXPECT_EQ(asFile.err.rfind("sorvel-dtmf decode: " + file.path + ": warning: ", 0), 0u) << asFile.err;
            EXPECT_NE(asFile.err.find(GetParam().warning), std::string::npos) << asFile.err;
            EXPECT_EQ(std::count(asFile.err.begin(), asFile.err.end(), '\n'), 1) << asFile.err;
        }
        const ToolRun asStream = RunTool(Args(detector, {}, "-"), "< " + test::ShellQuote(file.path));
        EXPECT_EQ(asStream.exitCode, 0) << asStream.err;
        EXPECT_EQ(asStream.out, GetParam().codes) << detector[1];
    }
}

const std::string kData = TwoCodes();
const std::string kHalf = kData.substr(0, kData.size() / 2 + 1); // an odd cut: a part frame
const std::string kFloat = Reencoded(kData, Float32);
const std::string kMuLaw = Reencoded(kData, MuLaw);
const std::string kALaw = Reencoded(kData, ALaw);

INSTANTIATE_TEST_SUITE_P(
    Wav, DecodeAsFound,
    ::testing::Values(
        AsFound{"Whole", Wav(kData, {}, {}), "147\n2580\n", ""},
        AsFound{"CutShort", Wav(kHalf, uint32_t(kData.size() + 36), uint32_t(kData.size())), "147\n",
                "cut short: the data chunk claims " + std::to_string(kData.size()) + " bytes, the file holds " +
                    std::to_string(kHalf.size()) + "; decoded up to its last whole frame"},
        // Read by libsndfile when whole: cut, they tell it as integer PCM does.
        AsFound{"FloatCutShort", CutWav({.tag = 3, .bits = 32}, kFloat, kFloat.size() / 2 + 3), "147\n",
                CutWarning(kFloat.size(), kFloat.size() / 2 + 3)},
        AsFound{"MuLawCutShort", CutWav({.tag = 7, .bits = 8}, kMuLaw, kMuLaw.size() / 2), "147\n",
                CutWarning(kMuLaw.size(), kMuLaw.size() / 2)},
        AsFound{"ALawCutShort", CutWav({.tag = 6, .bits = 8}, kALaw, kALaw.size() / 2), "147\n",
                CutWarning(kALaw.size(), kALaw.size() / 2)},
        AsFound{"SizesFFFFFFFF", Wav(kData, 0xFFFFFFFF, 0xFFFFFFFF), "147\n2580\n", ""},
        AsFound{"SizesZero", Wav(kData, 0, 0), "147\n2580\n", ""},
        AsFound{"RiffSizeZero", Wav(kData, 0, {}), "147\n2580\n", ""},
        // RF64 as a writer that cannot seek back leaves it: the sizes in its ds64 chunk are 0.
        AsFound{"Rf64", "RF64" + test::Le32(0xFFFFFFFF) + "WAVE" + test::Chunk("ds64", std::string(28, '\0')) +
                            test::Fmt{}.Bytes() + test::Chunk("data", kData, 0xFFFFFFFF),
                "147\n2580\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct Damaged {
    const char* name;
    std::string bytes;
    std::string reason; // a part of the line on standard error
};

void PrintTo(const Damaged& c, std::ostream* os)
{
    *os << c.name;
}

class DecodeDamaged : public ::testing::TestWithParam<Damaged> {};

// Damage that leaves nothing to decode, and headers no recorder writes: exit 1, one line.
TEST_P(DecodeDamaged, IsAnErrorNamingTheFile)
{
    test::TempFile file;
    test::WriteBytes(file.path, GetParam().bytes);
    for (const auto& detector : kDetectors) {
        const ToolRun run = RunTool(Args(detector, {}, file.path));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("sorvel-dtmf decode: " + file.path + ": ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(GetParam().reason), std::string::npos) << detector[1] << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Headers, DecodeDamaged,
    ::testing::Values(
        Damaged{"DataClaimedNonePresent", Wav("", 1036, 1000), "the file holds"},
        Damaged{"Rate2Pow31", test::Riff(test::Fmt{.rate = 0x80000000u}.Bytes() + test::Chunk("data", kData)),
                "damaged: a sample rate of 2147483648 Hz"},
        Damaged{"RateFFFFFFFF", test::Riff(test::Fmt{.rate = 0xFFFFFFFFu}.Bytes() + test::Chunk("data", kData)),
                "damaged: a sample rate of 4294967295 Hz"},
        Damaged{"ZeroBits", test::Riff(test::Fmt{.bits = 0, .align = 2}.Bytes() + test::Chunk("data", kData)),
                "damaged: 0 bits per sample"},
        Damaged{"Bits65", test::Riff(test::Fmt{.bits = 65, .align = 2}.Bytes() + test::Chunk("data", kData)),
                "damaged: 65 bits per sample"}),
    [](const auto& info) { return std::string(info.param.name); });

// Sound files made by sox from one recording of the tests' own generator.
class SoxFiles {
  public:
    static SoxFiles& Get()
    {
        static SoxFiles files;
        return files;
    }
    // The recording converted by sox with these output options to a file of that suffix.
    std::string Make(const std::string& options, const std::string& suffix)
    {
        const std::string out = m_dir + "/" + std::to_string(m_count++) + suffix;
        const std::string command = "sox " + m_source + " " + options + " " + out + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return out;
    }

  private:
    SoxFiles()
    {
        char dir[] = "/tmp/sorvel-inputs-XXXXXX";
        m_dir = mkdtemp(dir);
        m_source = m_dir + "/source.wav";
        test::WriteBytes(m_source, Wav(kData, {}, {}));
    }
    ~SoxFiles() { std::system(("rm -rf " + test::ShellQuote(m_dir)).c_str()); }
    std::string m_dir, m_source;
    int m_count = 0;
};

struct Encoded {
    const char* name;
    std::string soxOptions; // of the output
    std::string suffix;
    std::vector<std::string> decodeOptions; // before "-"
};

void PrintTo(const Encoded& c, std::ostream* os)
{
    *os << c.name;
}

class DecodeStreamFormat : public ::testing::TestWithParam<Encoded> {};

// Standard input takes what a file takes, and the raw formats take what they name.
TEST_P(DecodeStreamFormat, GivesTheCodesOfTheRecording)
{
    const std::string file = SoxFiles::Get().Make(GetParam().soxOptions, GetParam().suffix);
    for (const auto& detector : kDetectors) {
        const ToolRun run = RunTool(Args(detector, GetParam().decodeOptions, "-"), "< " + test::ShellQuote(file));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "147\n2580\n") << detector[1] << ": " << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, DecodeStreamFormat,
    ::testing::Values(
        Encoded{"WavFloat32", "-e floating-point -b 32", ".wav", {}},
        Encoded{"WavFloat64Stereo48000", "-e floating-point -b 64 -c 2 -r 48000", ".wav", {}},
        Encoded{"WavMuLaw", "-e mu-law", ".wav", {}},
        Encoded{"WavALaw8000", "-e a-law -r 8000", ".wav", {}},
        Encoded{"WavPcm24", "-e signed -b 24", ".wav", {}},
        Encoded{"WavPcm8", "-e unsigned -b 8", ".wav", {}},
        Encoded{"Wave64", "-e signed -b 16", ".w64", {}},
        Encoded{"OggVorbis", "-C 3", ".ogg", {}},
        Encoded{"RawS8", "-t raw -e signed -b 8", ".raw", {"--raw", "11025", "--raw-format", "s8"}},
        Encoded{"RawU8", "-t raw -e unsigned -b 8", ".raw", {"--raw", "11025", "--raw-format", "u8"}},
        Encoded{"RawS16Stereo", "-t raw -e signed -b 16 -L -c 2", ".raw",
                {"--raw", "11025", "--raw-channels", "2"}},
        Encoded{"RawS16Be8000", "-t raw -e signed -b 16 -B -r 8000", ".raw",
                {"--raw", "8000", "--raw-format", "s16be"}},
        Encoded{"RawS24", "-t raw -e signed -b 24 -L", ".raw", {"--raw", "11025", "--raw-format", "s24le"}},
        Encoded{"RawS32", "-t raw -e signed -b 32 -L -r 44100", ".raw",
                {"--raw", "44100", "--raw-format", "s32le"}},
        Encoded{"RawF32", "-t raw -e floating-point -b 32 -L", ".raw", {"--raw", "11025", "--raw-format", "f32le"}},
        Encoded{"RawMuLaw8000", "-t raw -e mu-law -r 8000", ".raw", {"--raw", "8000", "--raw-format", "mulaw"}},
        Encoded{"RawALaw", "-t raw -e a-law", ".raw", {"--raw", "11025", "--raw-format", "alaw"}}),
    [](const auto& info) { return std::string(info.param.name); });

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

class DecodeCutFile : public ::testing::TestWithParam<const char*> {};

// A FLAC or Ogg file cut short decodes up to the damage, with a warning naming the file: the
// codes of the whole file up to the cut, the last one perhaps only begun.
TEST_P(DecodeCutFile, DecodesUpToTheDamage)
{
    test::TestSignal signal;
    for (const char* code : {"147", "2580", "369", "*0#", "ABCD", "1593"})
        signal.Silence(200).Code(code).Silence(3500);
    test::TempFile source;
    test::WriteBytes(source.path, Wav(test::SampleBytes(signal.Samples()), {}, {}));
    const std::string compressed = source.path + GetParam();
    ASSERT_EQ(std::system(("sox " + source.path + " " + compressed).c_str()), 0);
    const std::vector<std::string> whole = Lines(RunTool({"decode", compressed}).out);
    ASSERT_EQ(whole.size(), 6u);
    const std::string bytes = test::ReadBytes(compressed);
    std::remove(compressed.c_str());
    test::TempFile cut;
    test::WriteBytes(cut.path, bytes.substr(0, bytes.size() * 7 / 10));

    for (const auto& detector : kDetectors) {
        const ToolRun run = RunTool(Args(detector, {}, cut.path));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> got = Lines(run.out);
        ASSERT_FALSE(got.empty()) << detector[1] << ": " << run.err;
        ASSERT_LT(got.size(), whole.size()) << run.out;
        for (std::size_t i = 0; i + 1 < got.size(); ++i)
            EXPECT_EQ(got[i], whole[i]);
        EXPECT_EQ(whole[got.size() - 1].rfind(got.back(), 0), 0u) << got.back();
        EXPECT_EQ(run.err.rfind("sorvel-dtmf decode: " + cut.path + ": warning: ", 0), 0u) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodeCutFile, ::testing::Values(".flac", ".ogg"),
                         [](const auto& info) { return std::string(info.param + 1); });

} // namespace
} // namespace sorvel
