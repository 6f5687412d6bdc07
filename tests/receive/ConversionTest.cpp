// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "receive/AnalysisConversion.h"
#include "receive/ReadWaveForAnalysis.h"
#include "sound/WavBytes.h"

namespace sorvel {
namespace {

using test::Chunk;
using test::Fmt;
using test::Le16;
using test::Riff;
using test::TempFile;
using test::WriteBytes;

// Little-endian bytes of 16-bit values.
std::string Pcm16(const std::vector<int>& values)
{
    std::string s;
    // The cast wraps negative values into two's complement: -1000 becomes 0xFC18, stored as the
    // bytes 18 FC.
    for (int v : values)
        s += Le16(static_cast<uint16_t>(v));
    return s;
}

// One byte for each value, given as 0 to 255, for 8-bit samples and for 24- and 32-bit ones
// spelled out lowest byte first.
std::string Bytes(const std::vector<int>& values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

// Sets only the tag, channels, rate and bits. The size of a frame is not given here, so the plan
// has to work it out from channels and bits.
WaveFormat Format(uint32_t rate, uint16_t channels, uint16_t bits)
{
    WaveFormat f;
    f.wFormatTag = kFormatPcm;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    return f;
}

// Plans the conversion for data of this size and converts all its frames in one call. The checks
// are EXPECT, not ASSERT, because an ASSERT can only be used in a function that returns void.
std::vector<int> Convert(const WaveFormat& format, const std::string& data)
{
    AnalysisConversion plan;
    std::string reason;
    EXPECT_TRUE(PlanAnalysisConversion(format, static_cast<uint32_t>(data.size()), plan, reason)) << reason;
    // One element more than the plan promises, filled with a marker value, so that a write past
    // plan.count shows up as a changed last element.
    std::vector<int16_t> out(plan.count + 1, 12345);
    const std::size_t n = ConvertAnalysisFrames(plan, reinterpret_cast<const uint8_t*>(data.data()), 0,
                                                plan.frames, out.data());
    EXPECT_EQ(n, plan.count);
    EXPECT_EQ(out[plan.count], 12345); // nothing written beyond
    // The samples are widened to int so that they compare directly with the expected lists; the
    // marker element is left out.
    return {out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n)};
}

struct ConversionCase {
    const char* name;
    WaveFormat format;
    std::string data;
    std::vector<int> expected;
};

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, TakesTheExpectedSamples)
{
    EXPECT_EQ(Convert(GetParam().format, GetParam().data), GetParam().expected);
}

// With a step above 1 only whole groups of frames give a sample: 10 frames at 44100 Hz make 10 / 4
// = 2, so frame 8 (7, 8) is not taken, and 5 frames at 22050 Hz make 2. An 8-bit value b becomes
// (b - 128) * 256: 0xFF gives 32512 and 0x00 gives -32768, whose stereo mean is -128. Stereo sums
// need more than 16 bits: -32768 - 32767 = -65535, halved toward zero to -32767. With more than
// two channels only the first counts, and 12-bit samples occupy two bytes each.
INSTANTIATE_TEST_SUITE_P(
    Formats, Conversion,
    ::testing::Values(
        ConversionCase{"mono11025Unchanged",
                       Format(11025, 1, 16),
                       Pcm16({0, 1000, -1000, 32767, -32768}),
                       {0, 1000, -1000, 32767, -32768}},
        ConversionCase{"stereo44100EveryFourthFrameAveraged",
                       Format(44100, 2, 16),
                       Pcm16({100, 300, 9, 9, 9, 9, 9, 9, -100, -301, 9, 9, 9, 9, 9, 9, 7, 8, 9, 9}),
                       {200, -200}}, // frames 0 and 4 of 10; the mean is truncated toward zero
        ConversionCase{"mono22050EverySecondFrame", Format(22050, 1, 16), Pcm16({1, 2, 3, 4, 5}), {1, 3}},
        ConversionCase{"eightBitSilenceIsZero", Format(11025, 1, 8), Bytes({0x80, 0x80, 0x80}), {0, 0, 0}},
        ConversionCase{
            "eightBitExtremes", Format(11025, 1, 8), Bytes({0xFF, 0x00, 0x81}), {32512, -32768, 256}},
        ConversionCase{"eightBitStereo", Format(11025, 2, 8), Bytes({0xFF, 0x00, 0x90, 0x90}), {-128, 4096}},
        ConversionCase{"stereoMeanWithoutOverflow",
                       Format(11025, 2, 16),
                       Pcm16({30000, 30000, -32768, -32767, 32767, 32767, 30001, 30000}),
                       {30000, -32767, 32767, 30000}},
        ConversionCase{
            "threeChannelsFirstOfEachFrame", Format(11025, 3, 16), Pcm16({1, 2, 3, 4, 5, 6, 7}), {1, 4}},
        ConversionCase{"twentyFourBitTopSixteenBits",
                       Format(11025, 1, 24),
                       Bytes({0xFF, 0x34, 0x12, 0x00, 0x00, 0x80}),
                       {0x1234, -32768}},
        ConversionCase{"thirtyTwoBitTopSixteenBits",
                       Format(22050, 1, 32),
                       Bytes({1, 2, 0xCD, 0xAB, 9, 9, 9, 9}),
                       {static_cast<int16_t>(0xABCD)}},
        ConversionCase{"partFrameAtTheEndIgnored", Format(11025, 2, 16), Pcm16({2, 4, 6}), {3}},
        ConversionCase{"twelveBitsAsSixteen", Format(11025, 1, 12), Pcm16({16, -16}), {16, -16}}),
    [](const auto& info) { return std::string(info.param.name); });

// Sizes that could exist but are not supported (40 bits) are told apart from values that only a
// damaged header has (0 or 65 bits, 768001 Hz). The same reason string serves for all calls, so
// each refusal must replace the text of the one before.
TEST(ConversionPlan, RefusesFormatsItCannotRead)
{
    AnalysisConversion plan;
    std::string reason;
    EXPECT_FALSE(PlanAnalysisConversion(Format(11025, 0, 16), 100, plan, reason));
    EXPECT_EQ(reason, "the format has no channels");
    EXPECT_FALSE(PlanAnalysisConversion(Format(11025, 1, 40), 100, plan, reason));
    EXPECT_EQ(reason, "samples of 40 bits cannot be read");
    EXPECT_FALSE(PlanAnalysisConversion(Format(11025, 1, 0), 100, plan, reason));
    EXPECT_EQ(reason, "damaged: 0 bits per sample");
    EXPECT_FALSE(PlanAnalysisConversion(Format(11025, 1, 65), 100, plan, reason));
    EXPECT_EQ(reason, "damaged: 65 bits per sample");
    EXPECT_FALSE(PlanAnalysisConversion(Format(768001, 1, 16), 100, plan, reason));
    EXPECT_EQ(reason, "damaged: a sample rate of 768001 Hz");
}

// A whole multiple of 11025 Hz is thinned by its step, so 96000 frames at 44100 Hz give 96000 / 4
// = 24000. Other rates are resampled with step 1 to frames * 11025 / rate, rounded down: at 22049
// Hz that is 48002.18, so 48002, although the rate is only 1 Hz away from a multiple.
TEST(ConversionPlan, MultiplesOfTheRateAreTakenOthersResampled)
{
    struct {
        uint32_t rate;
        bool resample;
        uint32_t step;
        uint32_t count; // of 96000 frames of 16-bit mono
    } const cases[] = {
        {11025, false, 1, 96000}, {22050, false, 2, 48000}, {44100, false, 4, 24000},
        {88200, false, 8, 12000}, {4000, true, 1, 264600},  {8000, true, 1, 132300},
        {16000, true, 1, 66150},  {22049, true, 1, 48002},  {48000, true, 1, 22050},
        {96000, true, 1, 11025},
    };
    for (const auto& c : cases) {
        AnalysisConversion plan;
        std::string reason;
        // 16-bit mono takes two bytes a frame, so 2 * 96000 bytes are the 96000 frames that the
        // counts refer to.
        ASSERT_TRUE(PlanAnalysisConversion(Format(c.rate, 1, 16), 2 * 96000, plan, reason)) << c.rate;
        EXPECT_EQ(plan.resample, c.resample) << c.rate;
        EXPECT_EQ(plan.step, c.step) << c.rate;
        EXPECT_EQ(plan.count, c.count) << c.rate;
    }
}

// 4000 Hz is the lowest rate accepted. A rate of 0 is reported as damage and not as too low, so
// that check has to come first.
TEST(ConversionPlan, RefusesRatesTooLowForTheTones)
{
    AnalysisConversion plan;
    std::string reason;
    EXPECT_FALSE(PlanAnalysisConversion(Format(0, 1, 16), 100, plan, reason));
    EXPECT_EQ(reason, "damaged: a sample rate of 0 Hz");
    EXPECT_FALSE(PlanAnalysisConversion(Format(3999, 1, 16), 100, plan, reason));
    EXPECT_EQ(reason, "the sample rate of 3999 Hz is too low for DTMF (at least 4000 Hz)");
}

// Sizes that hold no whole frame belong to the sweep: 65535 channels of 32 bits make a frame of
// 262140 bytes, more than 65536 bytes of data. Such input must give a valid plan, as the only
// refusals let through below are damage and too many samples.
TEST(ConversionPlan, NeverReachesPastTheData)
{
    // Every combination of rates, channels and sizes: the last frame read ends in the data,
    // and a count beyond 32 bits is refused rather than cut.
    for (uint32_t rate : {4000u, 8000u, 11025u, 22049u, 22050u, 44100u, 96000u, 4000000000u})
        for (uint16_t channels : {1, 2, 3, 6, 65535})
            for (uint16_t bits : {0, 8, 9, 16, 24, 32})
                for (uint32_t bytes : {0u, 1u, 7u, 1000u, 65536u, 4294967295u}) {
                    AnalysisConversion plan;
                    std::string reason;
                    if (!PlanAnalysisConversion(Format(rate, channels, bits), bytes, plan, reason)) {
                        // A refusal for damage is accepted only where the header really is
                        // impossible; for any other combination it fails the test.
                        if (reason.rfind("damaged: ", 0) == 0) {
                            // No recorder writes these headers.
                            ASSERT_TRUE(bits == 0 || rate > kMaxSourceRate) << reason;
                            continue;
                        }
                        ASSERT_EQ(reason, "too many samples");
                        // A frame takes at least one byte, so the byte count is an upper bound for
                        // the frames. If even that many frames fit in 32 bits after resampling,
                        // the refusal was wrong. At 4000 Hz, 4294967295 bytes would give about
                        // 11.8 billion samples.
                        ASSERT_GT(ResampledCount(bytes, rate), 4294967295u);
                        continue;
                    }
                    // The main rule: the frames the conversion will touch, times their size, never
                    // exceed the data. A caller relies on it when it reads without further bounds
                    // checks.
                    ASSERT_LE(plan.UsedFrames() * plan.frameBytes, bytes);
                }
}

class ReadForAnalysis : public ::testing::Test {
  protected:
    // Writes the bytes to the test's own file and runs the real reader on it; the outcome is left
    // in wave and reason. The spare frames are asked for in addition to those in the data.
    bool Read(const std::string& bytes, uint32_t spare = 0)
    {
        WriteBytes(file.path, bytes);
        return ReadWaveForAnalysis(file.path, wave, reason, nullptr, spare);
    }
    // Valid only after a successful Read. The frame count includes the spare frames.
    std::vector<int> Samples() const
    {
        const int16_t* s = wave.Samples16();
        return std::vector<int>(s, s + wave.FrameCount());
    }

    TempFile file;
    CWaveIO wave;
    std::string reason;
};

TEST_F(ReadForAnalysis, ResultIsElevenKiloHertzMonoSixteenBit)
{
    // Three stereo frames at twice the target rate: the first is taken as (2 + 4) / 2 = 3, the
    // second is skipped, and the third has no partner to complete a step.
    ASSERT_TRUE(
        Read(Riff(Fmt{.channels = 2, .rate = 22050}.Bytes() + Chunk("data", Pcm16({2, 4, 9, 9, 6, 8})))))
        << reason;
    EXPECT_EQ(wave.Format().nSamplesPerSec, 11025u);
    EXPECT_EQ(wave.Format().nChannels, 1);
    EXPECT_EQ(wave.Format().wBitsPerSample, 16);
    EXPECT_EQ(Samples(), (std::vector<int>{3}));
}

TEST_F(ReadForAnalysis, FmtChunkOfEighteenBytes)
{
    // The usual 16 bytes followed by a 16-bit zero, the size of an extension that is not there.
    // The reader must go by the chunk's size to find the data behind it.
    const std::string fmt18 = Chunk("fmt ", Fmt{}.Body() + Le16(0));
    ASSERT_TRUE(Read(Riff(fmt18 + Chunk("data", Pcm16({5, -5}))))) << reason;
    EXPECT_EQ(Samples(), (std::vector<int>{5, -5}));
}

TEST_F(ReadForAnalysis, SpareFramesAreSilence)
{
    ASSERT_TRUE(Read(Riff(Fmt{}.Bytes() + Chunk("data", Pcm16({7, 8}))), 2)) << reason;
    EXPECT_EQ(Samples(), (std::vector<int>{7, 8, 0, 0}));
}

// The reader's result is compared with one call of the converter over the same bytes, so a frame
// lost or doubled at a border between pieces would show. Neither size is a whole number of frames:
// 300001 bytes are 75000 frames of 4 bytes and 1 over, 200000 are 66666 frames of 3 bytes and 2
// over.
TEST_F(ReadForAnalysis, LongFileIsReadPieceByPieceLikeAtOnce)
{
    // 44100 Hz stereo and 8-bit 3-channel data of several read pieces.
    struct {
        Fmt fmt;
        uint32_t bytes;
    } cases[] = {{Fmt{.channels = 2, .rate = 44100}, 300001}, {Fmt{.channels = 3, .bits = 8}, 200000}};
    for (const auto& c : cases) {
        std::string data;
        for (uint32_t i = 0; i < c.bytes; ++i)
            data += static_cast<char>((i * 7919u) >> 3);
        WaveFormat f = Format(c.fmt.rate, c.fmt.channels, c.fmt.bits);
        ASSERT_TRUE(Read(Riff(c.fmt.Bytes() + Chunk("data", data)))) << reason;
        EXPECT_EQ(Samples(), Convert(f, data));
    }
}

TEST_F(ReadForAnalysis, RefusalsSayWhy)
{
    // Where Chunk has a third argument, it is the size written in the header, whatever the body
    // holds. That is how truncatedData claims 2000 bytes with 4 present; shortFmt instead cuts the
    // chunk after its 8-byte header and 4 bytes of body.
    struct {
        const char* name;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"empty", "", "not a RIFF WAVE file"},
        {"notWave", Riff(Fmt{}.Bytes() + Chunk("data", Pcm16({1})), "AVI "), "not a RIFF WAVE file"},
        {"noFmt", Riff(Chunk("data", Pcm16({1}))), "no \"fmt \" chunk"},
        {"float", Riff(Fmt{.tag = 3, .bits = 32}.Bytes() + Chunk("data", Pcm16({1, 2}))),
         "not PCM (format tag 3)"},
        {"extensible", Riff(Fmt{.tag = 0xFFFE}.Bytes() + Chunk("data", Pcm16({1}))),
         "not PCM (format tag 65534)"},
        {"shortFmt", Riff(Chunk("fmt ", Fmt{}.Body(), 16).substr(0, 12)), "the \"fmt \" chunk is cut short"},
        {"dataBeforeFmt", Riff(Chunk("data", Pcm16({1})) + Fmt{}.Bytes()),
         "no \"data\" chunk after the \"fmt \" chunk"},
        {"truncatedData", Riff(Fmt{}.Bytes() + Chunk("data", Pcm16({1, 2}), 2000)),
         "the data chunk claims 2000 bytes, the file holds 4"},
        {"noChannels", Riff(Fmt{.channels = 0, .align = 2}.Bytes() + Chunk("data", Pcm16({1}))),
         "the format has no channels"},
    };
    for (const auto& c : cases) {
        // The wave holds samples before each read, so HasSamples() being false afterwards proves
        // that a refused file leaves no old samples behind to be analysed.
        wave.SetFormat(11025, 1, 16, nullptr);
        ASSERT_TRUE(wave.Allocate(10));
        EXPECT_FALSE(Read(c.bytes)) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
        EXPECT_FALSE(wave.HasSamples()) << c.name;
    }
    EXPECT_FALSE(ReadWaveForAnalysis(file.path + ".missing", wave, reason));
    EXPECT_EQ(reason, "cannot open the file");
}

TEST_F(ReadForAnalysis, BrokenFixturesAreRefused)
{
    for (const char* name : {"channels-0.wav", "truncated-data.wav", "truncated-header.wav", "garbage.wav",
                             "data-size-ffffffff.wav", "data-before-fmt.wav", "riff-form-not-wave.wav"}) {
        EXPECT_FALSE(ReadWaveForAnalysis(std::string(SORVEL_TEST_DATA) + "/wav/" + name, wave, reason))
            << name;
        EXPECT_FALSE(reason.empty()) << name;
    }
    // A good file from the same folder has to be readable; with a wrong path, all the refusals
    // above would pass merely because nothing could be opened.
    EXPECT_TRUE(
        ReadWaveForAnalysis(std::string(SORVEL_TEST_DATA) + "/wav/voice-record-11025-1-8.wav", wave, reason))
        << reason;
    // Multiples of 256, as 8-bit samples become: 18432 is (200 - 128) * 256.
    EXPECT_EQ(Samples(), (std::vector<int>{0, 256, -256, 32512, -32768, 0, 18432}));
}

TEST_F(ReadForAnalysis, AFifoIsRefusedWithoutWaiting)
{
    // The process id keeps test runs at the same time apart. A leftover of that name is removed
    // first, since mkfifo fails if the path exists.
    const std::string fifo = ::testing::TempDir() + "sorvel-analysis-fifo-" + std::to_string(::getpid());
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Nothing ever opens the other end. An ordinary blocking open for reading would wait for a
    // writer, and the test would hang instead of failing.
    EXPECT_FALSE(ReadWaveForAnalysis(fifo, wave, reason));
    EXPECT_EQ(reason, "cannot open the file");
    ::unlink(fifo.c_str());
}

} // namespace
} // namespace sorvel
