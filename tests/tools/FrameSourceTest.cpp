// SPDX-License-Identifier: GPL-3.0-or-later
// The sources the standard detector reads: every channel of a file or stream at its own rate,
// as floats of full scale 1.0, the same values whichever reader takes the file; bad input
// refused with the reason the program's own reader gives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "FrameSource.h"
#include "PcmFloat.h"
#include "sound/WavBytes.h"

namespace sorvel {
namespace {

using test::Chunk;
using test::Fmt;
using test::Riff;
using tools::FrameSource;
using tools::OpenFrameSource;

// Checks two layers in turn: PcmToFloat on bare bytes, then whole sources opened by
// OpenFrameSource. SampleCase rows feed the parameterised converter test, and a separate run test
// compares a long conversion with the formula for one sample. The source tests write bytes to the
// fixture's single temporary path or to a pipe, open that, and drain it through ReadAll or Read16
// until a read gives no more. In the pipe tests the order of write, open and close decides whether
// the reader sees data, an end, or waits.
struct SampleCase {
    const char* name;
    std::string bytes;
    uint32_t sampleBytes;
    float value;
};

void PrintTo(const SampleCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each row is one little-endian sample. Unsigned 8-bit is centred on 0x80, so 0x80 gives 0 and
// 0xff gives 127/128, while the signed sizes divide by their own full scale: 0x200000 / 8388608 =
// 0.25.
class PcmFloatTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(PcmFloatTest, GivesTheSampleOnTheScaleOfOne)
{
    // 99 lies outside the range of a sample, so a converter that writes nothing fails even where 0
    // is expected.
    float out = 99;
    tools::PcmToFloat(reinterpret_cast<const uint8_t*>(GetParam().bytes.data()), GetParam().sampleBytes, 1,
                      &out);
    EXPECT_FLOAT_EQ(out, GetParam().value);
}

// Rows holding a zero byte give std::string an explicit length; built from the literal alone the
// string would end at the first zero and the converter would read past the sample.
INSTANTIATE_TEST_SUITE_P(Sizes, PcmFloatTest,
                         ::testing::Values(SampleCase{"U8Silence", "\x80", 1, 0.0f},
                                           SampleCase{"U8Lowest", std::string(1, '\0'), 1, -1.0f},
                                           SampleCase{"U8Highest", "\xff", 1, 127.0f / 128},
                                           SampleCase{"S16Lowest", std::string("\x00\x80", 2), 2, -1.0f},
                                           SampleCase{"S16Half", std::string("\x00\x40", 2), 2, 0.5f},
                                           SampleCase{"S16MinusOne", "\xff\xff", 2, -1.0f / 32768},
                                           SampleCase{"S24Quarter", std::string("\x00\x00\x20", 3), 3, 0.25f},
                                           SampleCase{"S24MinusOne", "\xff\xff\xff", 3, -1.0f / 8388608},
                                           SampleCase{"S32Lowest", std::string("\x00\x00\x00\x80", 4), 4,
                                                      -1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A long run goes through the converter's wide loop, not only its one-sample tail.
TEST(PcmFloatRunTest, SixteenBitRunGivesWhatEachSampleGivesAlone)
{
    std::vector<uint8_t> bytes;
    // 34 values: two more than a multiple of 4, 8, 16 or 32, so a loop of any of those widths
    // leaves a tail. They include both extremes and numbers around 255 and 256, where a swapped or
    // wrongly signed byte shows.
    for (const int v : {-32768, 32767, -1, 0, 1, 12345, -12345, 256, -256, 255, -255, 16384, -16384, 2, 3, -2, 127,
                        -129, 32000, -31999, 7, 8, 9, -7, 1000, -1000, 4096, -4097, 11, 13, 17, -19, 21, 23}) {
        // The unsigned form keeps the bit pattern for splitting, low byte first: -2 becomes 0xFFFE
        // and is stored as FE FF.
        const auto u = static_cast<uint16_t>(v);
        bytes.push_back(static_cast<uint8_t>(u & 0xff));
        bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    const std::size_t count = bytes.size() / 2;
    std::vector<float> run(count, 99.0f);
    tools::PcmToFloat(bytes.data(), 2, count, run.data());
    for (std::size_t i = 0; i < count; ++i) {
        // The bytes are joined as int, then narrowed to get the sign back: 00 80 makes 32768,
        // which becomes -32768.
        const auto v = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        // Exact equality is right here: a 16-bit value fits a float, and dividing by a power of
        // two does not round.
        EXPECT_EQ(run[i], static_cast<float>(v) / 32768.0f) << "sample " << i;
    }
}

// Read counts in frames, not floats, so the buffer holds 7 frames of all channels and n frames
// append n * Channels() values. Three frames of three channels thus add 9 floats. Zero and
// negative results both end the loop, so a failed read shows up only as missing values.
std::vector<float> ReadAll(FrameSource& source)
{
    std::vector<float> all;
    std::vector<float> piece(7 * source.Channels());
    for (long n; (n = source.Read(piece.data(), 7)) > 0;)
        all.insert(all.end(), piece.begin(), piece.begin() + n * source.Channels());
    return all;
}

// Three frames of a 24-bit file with three channels.
const std::string kThreeChannels24 =
    Riff(Fmt{.channels = 3, .rate = 16000, .bits = 24}.Bytes() + Chunk("data", std::string("\x00\x00\x40"
                                                                                           "\x00\x00\xc0"
                                                                                           "\x00\x00\x00"
                                                                                           "\x00\x00\x20"
                                                                                           "\x00\x00\x00"
                                                                                           "\xff\xff\x7f"
                                                                                           "\x00\x00\x00"
                                                                                           "\x00\x00\x00"
                                                                                           "\x00\x00\x80",
                                                                                           27)));
// Interleaved by frame, three values each: 00 00 40 is 0x400000, and 4194304 / 8388608 = 0.5. Each
// value fits a float's 24 significant bits, so the vectors can be compared exactly.
const std::vector<float> kThreeChannelValues = {0.5f, -0.5f, 0.0f, 0.25f, 0.0f, 8388607.0f / 8388608,
                                                0.0f, 0.0f,  -1.0f};

// One path serves a whole test: each Write replaces the file before it, and the destructor removes
// the last one even when an assertion ended the test early.
class FrameSourceTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& bytes)
    {
        test::WriteBytes(m_path, bytes);
        return m_path;
    }
    ~FrameSourceTest() override { std::remove(m_path.c_str()); }
    std::string m_path = test::TempWavPath("-frames");
};

TEST_F(FrameSourceTest, AFileGivesEveryChannelAtItsOwnRate)
{
    std::string error;
    const auto source = OpenFrameSource(Write(kThreeChannels24), 0, {}, error);
    ASSERT_TRUE(source) << error;
    EXPECT_EQ(source->Rate(), 16000u);
    EXPECT_EQ(source->Channels(), 3u);
    EXPECT_EQ(ReadAll(*source), kThreeChannelValues);
}

TEST_F(FrameSourceTest, LibsndfileGivesTheSameValuesAsTheProgramsReader)
{
    // The same samples as FLAC, which only libsndfile reads.
    const std::string path = Write(kThreeChannels24);
    // The fixture removes m_path only, so this second file is the test's own to delete.
    const std::string flac = m_path + ".flac";
    ASSERT_EQ(std::system(("sox -q '" + path + "' '" + flac + "'").c_str()), 0);
    std::string error;
    const auto source = OpenFrameSource(flac, 0, {}, error);
    // An unlinked file stays readable through an open descriptor, so it can go before the
    // assertions, which might leave the test.
    std::remove(flac.c_str());
    ASSERT_TRUE(source) << error;
    EXPECT_EQ(source->Channels(), 3u);
    EXPECT_EQ(ReadAll(*source), kThreeChannelValues);
}

// The error string is shared by the three calls. Each looks for a different text, so a reason left
// over from the call before does not pass.
TEST_F(FrameSourceTest, BrokenFilesAreRefusedWithTheProgramReadersReason)
{
    std::string error;
    EXPECT_FALSE(
        OpenFrameSource(Write(Riff(Fmt{.channels = 0}.Bytes() + Chunk("data", "abcd"))), 0, {}, error));
    EXPECT_EQ(error, "the format has no channels");
    EXPECT_FALSE(
        OpenFrameSource(Write(Riff(Fmt{.rate = 3000}.Bytes() + Chunk("data", "abcd"))), 0, {}, error));
    EXPECT_NE(error.find("too low"), std::string::npos) << error;
    EXPECT_FALSE(OpenFrameSource(m_path + ".none", 0, {}, error));
    EXPECT_NE(error.find("cannot open the file"), std::string::npos) << error;
}

TEST_F(FrameSourceTest, AStreamHandsOverWholeFramesOnly)
{
    // Raw 16-bit mono through a pipe, its last byte half a sample: dropped.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string bytes = std::string("\x00\x40\x00\xc0\x01", 5);
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), 5);
    // Without this close the pipe would never report its end and ReadAll would wait for good.
    close(fds[1]);
    std::string error;
    const std::string path = "/dev/fd/" + std::to_string(fds[0]);
    const auto source = OpenFrameSource(path, 8000, {}, error);
    // The source reads through a descriptor of its own by now. Closing this one before the open
    // would have left the path naming nothing.
    close(fds[0]);
    ASSERT_TRUE(source) << error;
    EXPECT_EQ(source->Rate(), 8000u);
    // 00 40 is 16384 and 00 C0 is -16384, halves of full scale; the fifth byte has no partner.
    EXPECT_EQ(ReadAll(*source), (std::vector<float>{0.5f, -0.5f}));
}

TEST_F(FrameSourceTest, SixteenBitSamplesComeAsTheFileHoldsThem)
{
    std::string error;
    const auto wide = OpenFrameSource(Write(kThreeChannels24), 0, {}, error);
    ASSERT_TRUE(wide) << error;
    EXPECT_FALSE(wide->Holds16Bit());

    const auto source =
        OpenFrameSource(Write(Riff(Fmt{}.Bytes() + Chunk("data", std::string("\x00\x80\xff\x7f\xff\xff\x01\x00", 8)))), 0,
                        {}, error);
    ASSERT_TRUE(source) << error;
    ASSERT_TRUE(source->Holds16Bit());
    std::vector<int16_t> all;
    // Room for three of the four samples, so at least two reads are needed and the joint between
    // them is checked too.
    std::vector<int16_t> piece(3);
    for (long n; (n = source->Read16(piece.data(), 3)) > 0;)
        all.insert(all.end(), piece.begin(), piece.begin() + n);
    EXPECT_EQ(all, (std::vector<int16_t>{-32768, 32767, -1, 1}));
}

TEST_F(FrameSourceTest, SixteenBitStreamKeepsASampleCutByARead)
{
    // The first read brings a sample and a half, the second the rest and one more.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Three bytes fit the pipe's buffer, so this write returns although nobody reads yet.
    ASSERT_EQ(write(fds[1], "\x00\x40\x00", 3), 3);
    std::string error;
    const auto source = OpenFrameSource("/dev/fd/" + std::to_string(fds[0]), 8000, {}, error);
    close(fds[0]);
    ASSERT_TRUE(source) << error;
    ASSERT_TRUE(source->Holds16Bit());
    std::vector<int16_t> piece(8, 99);
    // Eight samples are asked for while the write end is still open: the read must return the one
    // complete sample instead of waiting for more.
    ASSERT_EQ(source->Read16(piece.data(), 8), 1);
    EXPECT_EQ(piece[0], 16384);
    // C0 completes the 00 kept from the first read, giving 0xC000 = -16384; 01 00 is the next
    // sample, 1.
    ASSERT_EQ(write(fds[1], "\xc0\x01\x00", 3), 3);
    close(fds[1]);
    ASSERT_EQ(source->Read16(piece.data(), 8), 2);
    EXPECT_EQ(piece[0], -16384);
    EXPECT_EQ(piece[1], 1);
    // The write end is closed and no half sample is left over, so this is the plain end.
    EXPECT_EQ(source->Read16(piece.data(), 8), 0);
}

} // namespace
} // namespace sorvel
