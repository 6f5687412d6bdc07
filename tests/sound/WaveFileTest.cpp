// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

#include "sound/CWaveIO.h"
#include "sound/WavBytes.h"

namespace sorvel {
namespace {

using test::Chunk;
using test::Fmt;
using test::Le32At;
using test::Riff;
using test::Zstr;

// An object holding bytes of samples in the given format.
void Fill(CWaveIO& wave, uint32_t rate, uint16_t channels, uint16_t bits, const std::string& bytes)
{
    // SetFormat must come first, since the frame count is taken from its block alignment. bytes
    // must hold whole frames: 3 bytes of 16-bit mono would give 1 frame of 2 bytes and fail the
    // length check. A failed ASSERT leaves only this helper, not the calling test.
    wave.SetFormat(rate, channels, bits, nullptr);
    ASSERT_TRUE(wave.Allocate(uint32_t(bytes.size() / wave.Format().nBlockAlign)));
    ASSERT_EQ(wave.ByteLength(), bytes.size());
    if (!bytes.empty())
        std::memcpy(wave.Lock(), bytes.data(), bytes.size());
}

// Gives 3, 10, 17 and so on, modulo 256. As 7 is odd, the values repeat only after 256 bytes, so
// shifted or dropped data shows up. A shorter pattern is the start of a longer one.
std::string Pattern(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = char(i * 7 + 3);
    return s;
}

// The length is passed explicitly because samples may contain zero bytes; Pattern has its first at
// index 219.
std::string Contents(const CWaveIO& wave)
{
    return {reinterpret_cast<const char*>(wave.Bytes()), wave.ByteLength()};
}

// Each test gets its own file and object. Load and LoadComment rewrite the file but keep using the
// same object, so a test can set state first and see what a load replaces or leaves.
class WaveFileTest : public ::testing::Test {
  protected:
    int Load(const std::string& bytes)
    {
        test::WriteBytes(file.path, bytes);
        return wave.LoadWave(file.path);
    }
    int LoadComment(const std::string& bytes)
    {
        test::WriteBytes(file.path, bytes);
        return wave.LoadComment(file.path);
    }

    test::TempFile file;
    CWaveIO wave;
};

// Expected size: 44 header bytes, 11025 samples, 1 pad byte and 138 for the comment chunk (8 of
// header, 130 of text) make 11208. The RIFF size leaves out its own first 8 bytes, giving 11200.
TEST_F(WaveFileTest, SavesEightBitOddDataWithPadByteAndCommentChunk)
{
    Fill(wave, 11025, 1, 8, Pattern(11025));
    ASSERT_TRUE(wave.SaveWave(file.path));
    const std::string f = test::ReadBytes(file.path);
    ASSERT_EQ(f.size(), 11208u);
    EXPECT_EQ(f.substr(0, 4), "RIFF");
    EXPECT_EQ(Le32At(f, 4), 11200u);
    const std::string header =
        "WAVEfmt " + test::Le32(16) + Fmt{.bits = 8}.Body() + "data" + test::Le32(11025);
    EXPECT_EQ(f.substr(8, header.size()), header);
    EXPECT_EQ(f.substr(44, 11025), Pattern(11025));
    // The pad byte is not counted in the data size of 11025, but it moves the comment chunk to
    // 11070.
    EXPECT_EQ(f[44 + 11025], '\0');
    EXPECT_EQ(f.substr(11070), Zstr(""));
}

// Even data needs no padding: 44 + 2000 + 138 = 2182, with the comment chunk directly at 2044.
TEST_F(WaveFileTest, SavesSixteenBitEvenDataWithoutPadByte)
{
    Fill(wave, 11025, 1, 16, Pattern(2000));
    wave.m_comment = "abc";
    ASSERT_TRUE(wave.SaveWave(file.path));
    const std::string f = test::ReadBytes(file.path);
    ASSERT_EQ(f.size(), 2182u);
    EXPECT_EQ(Le32At(f, 4), 2174u);
    EXPECT_EQ(f.substr(2044), Zstr("abc"));
}

TEST_F(WaveFileTest, SavesTheFormatRecordUnchanged)
{
    // An inconsistent record a file once held goes out as it is.
    const Fmt odd{.channels = 2, .rate = 8000, .align = 8};
    // Two 16-bit channels would normally align to 4, not 8. The 8 data bytes are one whole frame
    // by the stated alignment, so the load accepts them.
    test::WriteBytes(file.path, Riff(odd.Bytes() + Chunk("data", Pattern(8))));
    ASSERT_EQ(wave.LoadWave(file.path), kLoadOk);
    ASSERT_TRUE(wave.SaveWave(file.path));
    // The format body starts at 20, after the 12-byte RIFF header and the 8-byte chunk header.
    EXPECT_EQ(test::ReadBytes(file.path).substr(20, 16), odd.Body());
}

// The field has 130 bytes, so a cut at 129 keeps room for a closing zero.
TEST_F(WaveFileTest, CutsALongCommentTo129Bytes)
{
    Fill(wave, 11025, 1, 8, Pattern(4));
    wave.m_comment = std::string(300, 'c');
    ASSERT_TRUE(wave.SaveWave(file.path));
    const std::string f = test::ReadBytes(file.path);
    EXPECT_EQ(f.substr(44 + 4), Zstr(std::string(129, 'c')));
    CWaveIO back;
    ASSERT_EQ(back.LoadWave(file.path), kLoadOk);
    EXPECT_EQ(back.m_comment, std::string(129, 'c'));
}

// The new file is much shorter than the old 5000 bytes, so any leftover tail would show in the
// size.
TEST_F(WaveFileTest, EmptiesAnExistingFile)
{
    test::WriteBytes(file.path, std::string(5000, 'x'));
    Fill(wave, 11025, 1, 16, Pattern(2));
    ASSERT_TRUE(wave.SaveWave(file.path));
    EXPECT_EQ(test::ReadBytes(file.path).size(), 44u + 2 + 138);
}

TEST_F(WaveFileTest, SaveFailsWhenTheFileCannotBeWritten)
{
    Fill(wave, 11025, 1, 16, Pattern(2000));
    EXPECT_FALSE(wave.SaveWave(::testing::TempDir() + "sorvel-no-such-dir/x.wav"));
    // The path names a directory, which cannot be opened for writing.
    EXPECT_FALSE(wave.SaveWave(::testing::TempDir()));
    EXPECT_FALSE(wave.SaveWave("/dev/full")); // a full disk: the write fails
}

// The whole-file save writes what SaveWave writes, and on a failure leaves the old file.
TEST_F(WaveFileTest, AtomicSaveWritesTheSameFileOrLeavesTheOldOne)
{
    // An odd byte count makes the comparison cover the pad byte as well.
    Fill(wave, 11025, 1, 8, Pattern(1001));
    wave.m_comment = "note";
    ASSERT_TRUE(wave.SaveWave(file.path));
    const std::string plain = test::ReadBytes(file.path);
    // Without this reset the file would already hold the expected bytes, and a save that wrote
    // nothing would pass.
    test::WriteBytes(file.path, "old");
    EXPECT_EQ(wave.SaveWaveAtomically(file.path, AtomicFile::Existing::kReplace), 0);
    EXPECT_EQ(test::ReadBytes(file.path), plain);

    test::WriteBytes(file.path, "old");
    // The failure is set on the class, not on one object, so it has to be cleared again before
    // later saves.
    AtomicFile::SetWriteFailure(ENOSPC);
    EXPECT_EQ(wave.SaveWaveAtomically(file.path, AtomicFile::Existing::kReplace), ENOSPC);
    AtomicFile::SetWriteFailure(0);
    EXPECT_EQ(test::ReadBytes(file.path), "old");
    // With kKeep an existing target is an error in itself, even though writing would now succeed.
    EXPECT_EQ(wave.SaveWaveAtomically(file.path, AtomicFile::Existing::kKeep), EEXIST);
    EXPECT_EQ(test::ReadBytes(file.path), "old");
    EXPECT_EQ(wave.SaveWaveAtomically(::testing::TempDir() + "sorvel-no-such-dir/x.wav",
                                      AtomicFile::Existing::kReplace),
              ENOENT);
}

// A format alone is not enough to save: Allocate was never called. The refusal has to come before
// the file is opened for writing, or its old content would be lost.
TEST_F(WaveFileTest, SaveWithoutSamplesFailsAndLeavesAnExistingFile)
{
    test::WriteBytes(file.path, "keep me");
    wave.SetFormat(11025, 1, 16, nullptr);
    EXPECT_FALSE(wave.SaveWave(file.path));
    EXPECT_EQ(test::ReadBytes(file.path), "keep me");
}

// bytes must be a multiple of the frame size, as Fill requires, and comment at most 129 bytes, or
// the save would cut it and the comparison fail.
struct RoundTrip {
    const char* name;
    uint32_t rate;
    uint16_t channels, bits;
    std::size_t bytes;
    std::string comment;
};

void PrintTo(const RoundTrip& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the one from WaveFileTest.
class WaveFileRoundTrip : public WaveFileTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(WaveFileRoundTrip, LoadsWhatWasSaved)
{
    const RoundTrip& c = GetParam();
    Fill(wave, c.rate, c.channels, c.bits, Pattern(c.bytes));
    wave.m_comment = c.comment;
    ASSERT_TRUE(wave.SaveWave(file.path));

    CWaveIO back;
    // A leftover comment shows that a saved empty one really overwrites it on load.
    back.m_comment = "old";
    ASSERT_EQ(back.LoadWave(file.path), kLoadOk);
    EXPECT_EQ(std::memcmp(&back.Format(), &wave.Format(), sizeof(WaveFormat)), 0);
    EXPECT_EQ(back.FrameCount(), wave.FrameCount());
    EXPECT_EQ(Contents(back), Pattern(c.bytes));
    EXPECT_EQ(back.m_comment, c.comment);

    // LoadComment must deliver the same format and comment as a full load, but leave the object
    // without samples.
    CWaveIO header;
    ASSERT_EQ(header.LoadComment(file.path), kLoadOk);
    EXPECT_EQ(std::memcmp(&header.Format(), &wave.Format(), sizeof(WaveFormat)), 0);
    EXPECT_EQ(header.m_comment, c.comment);
    EXPECT_FALSE(header.HasSamples());
}

// The cases include an odd length, the longest comment that survives whole, and zero frames. The
// last one saves successfully because a buffer of zero frames was allocated, unlike an object that
// has only a format.
INSTANTIATE_TEST_SUITE_P(
    Formats, WaveFileRoundTrip,
    ::testing::Values(RoundTrip{"Mono16", 11025, 1, 16, 4000, "send 123#"},
                      RoundTrip{"VoiceRecord8BitOdd", 11025, 1, 8, 1001,
                                "Sorvelintaka \x8e\xf3\x90\x4d\x8b\x4c\x98\x5e  24/05/17 09:30"},
                      RoundTrip{"Stereo16", 44100, 2, 16, 400, std::string(129, 'z')},
                      RoundTrip{"NoSamplesNoComment", 11025, 1, 16, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaveFileTest, ReadsTheFirst16BytesOfALongerFormatChunk)
{
    // The explicit length 2 keeps the zero bytes, making the chunk 18 bytes long. The reader must
    // skip the extra two to find "data"; 8 bytes at alignment 4 are then 2 frames.
    const std::string fmt18 =
        Chunk("fmt ", Fmt{.channels = 2, .rate = 22050}.Body() + std::string("\0\0", 2));
    ASSERT_EQ(Load(Riff(fmt18 + Chunk("data", Pattern(8)))), kLoadOk);
    EXPECT_EQ(wave.Format().nChannels, 2);
    EXPECT_EQ(wave.Format().nSamplesPerSec, 22050u);
    EXPECT_EQ(wave.Format().nBlockAlign, 4);
    EXPECT_EQ(wave.Format().wBitsPerSample, 16);
    EXPECT_EQ(wave.FrameCount(), 2u);
}

TEST_F(WaveFileTest, AShortFormatChunkReplacesOnlyTheLeadingBytes)
{
    // Tag and channels only: rate, block alignment and bits stay from before.
    wave.SetFormat(8000, 1, 8, nullptr);
    // The chunk has 4 bytes. Two channels of the earlier 8 bits make 2 bytes a frame, hence 2
    // frames from 4 bytes although the alignment is still 1.
    ASSERT_EQ(Load(Riff(Chunk("fmt ", test::Le16(1) + test::Le16(2)) + Chunk("data", Pattern(4)))), kLoadOk);
    EXPECT_EQ(wave.Format().nChannels, 2);
    EXPECT_EQ(wave.Format().nSamplesPerSec, 8000u);
    EXPECT_EQ(wave.Format().nBlockAlign, 1);
    EXPECT_EQ(wave.ByteLength(), 4u);
    EXPECT_EQ(wave.FrameCount(), 2u); // by channels and sample size

    // On a fresh object the block alignment the chunk does not hold is 0.
    CWaveIO fresh;
    EXPECT_EQ(fresh.LoadWave(file.path), kLoadNotPcmWave);
}

// Only a comment chunk may change m_comment, so callers see the earlier text after either kind of
// load.
TEST_F(WaveFileTest, WithoutACommentChunkTheCommentStays)
{
    wave.m_comment = "before";
    ASSERT_EQ(Load(Riff(Fmt{}.Bytes() + Chunk("data", Pattern(4)))), kLoadOk);
    EXPECT_EQ(wave.m_comment, "before");
    ASSERT_EQ(LoadComment(Riff(Fmt{}.Bytes() + Chunk("data", Pattern(4)))), kLoadOk);
    EXPECT_EQ(wave.m_comment, "before");
}

// The reader takes all 130 bytes and needs no closing zero, one byte more than the writer puts in.
TEST_F(WaveFileTest, ACommentChunkOf200BytesIsReadAsItsFirst130)
{
    const std::string text = std::string(150, 'a') + std::string(50, 'b');
    ASSERT_EQ(Load(Riff(Fmt{}.Bytes() + Chunk("data", Pattern(4)) + Chunk("ZSTR", text))), kLoadOk);
    EXPECT_EQ(wave.m_comment, std::string(130, 'a'));
}

TEST_F(WaveFileTest, TheCommentEndsAtItsFirstZeroByte)
{
    // The length 5 keeps the bytes behind the embedded zero, which the reader must then ignore.
    const std::string body = std::string("ab\0cd", 5);
    ASSERT_EQ(Load(Riff(Fmt{}.Bytes() + Chunk("data", Pattern(4)) + Chunk("ZSTR", body))), kLoadOk);
    EXPECT_EQ(wave.m_comment, "ab");
    // Here no zero byte is present, so the end of the chunk ends the comment.
    ASSERT_EQ(LoadComment(Riff(Fmt{}.Bytes() + Chunk("data", Pattern(4)) + Chunk("ZSTR", "short"))), kLoadOk);
    EXPECT_EQ(wave.m_comment, "short");
}

TEST_F(WaveFileTest, SkipsOddSizedChunksBetweenTheKnownOnes)
{
    const std::string list = Chunk("LIST", "INFOabc"); // 7 bytes and a pad byte
    // The odd chunk stands before, between and after the known ones. Forgetting its pad byte would
    // start the next chunk header one byte early.
    ASSERT_EQ(Load(Riff(list + Fmt{}.Bytes() + list + Chunk("data", Pattern(6)) + list + Zstr("found"))),
              kLoadOk);
    EXPECT_EQ(Contents(wave), Pattern(6));
    EXPECT_EQ(wave.m_comment, "found");
}

TEST_F(WaveFileTest, AnEmptyDataChunkLoadsNoFrames)
{
    ASSERT_EQ(Load(Riff(Fmt{}.Bytes() + Chunk("data", "") + Zstr("empty"))), kLoadOk);
    // Zero frames still count as holding samples; HasSamples tells a loaded empty wave from an
    // object with none.
    EXPECT_TRUE(wave.HasSamples());
    EXPECT_EQ(wave.ByteLength(), 0u);
    EXPECT_EQ(wave.FrameCount(), 0u);
    EXPECT_EQ(wave.m_comment, "empty");
}

TEST_F(WaveFileTest, LoadReplacesWhatTheObjectHeld)
{
    Fill(wave, 11025, 1, 16, Pattern(3000));
    ASSERT_EQ(Load(Riff(Fmt{.bits = 8}.Bytes() + Chunk("data", Pattern(3)))), kLoadOk);
    EXPECT_EQ(wave.Format().wBitsPerSample, 8);
    EXPECT_EQ(Contents(wave), Pattern(3));
    EXPECT_EQ(wave.FrameCount(), 3u);

    // Reading only the comment also drops the samples of the previous load, so they never stay
    // beside a format from another file.
    ASSERT_EQ(LoadComment(Riff(Fmt{}.Bytes() + Chunk("data", Pattern(4)))), kLoadOk);
    EXPECT_FALSE(wave.HasSamples());
    EXPECT_EQ(wave.ByteLength(), 0u);
}

struct Refused {
    const char* name;
    std::string bytes;
    int code;
};

void PrintTo(const Refused& c, std::ostream* os)
{
    *os << c.name;
}

class WaveFileRefused : public WaveFileTest, public ::testing::WithParamInterface<Refused> {};

// The object starts with 20 bytes of samples, so the checks prove that a refused load discards the
// old ones.
TEST_P(WaveFileRefused, GivesItsLoadCodeAndHoldsNoSamples)
{
    Fill(wave, 11025, 1, 16, Pattern(20));
    EXPECT_EQ(Load(GetParam().bytes), GetParam().code);
    EXPECT_FALSE(wave.HasSamples());
    EXPECT_EQ(wave.ByteLength(), 0u);
}

// It must stand above the instantiation that uses it, as globals in one source file are
// initialized in order.
const std::string kData4 = Chunk("data", Pattern(4));

// FloatTag3 has one whole 4-byte frame, so only its tag is wrong. The size cases leave a
// remainder: 2001 bytes by 2, and 6 by 4. BitsPerSample0 states alignment 2 because the derived
// value would be 0, which is refused earlier with another code. 0xFFFFFFFE is even, so it passes
// the whole-frame check and reaches the comparison with the file's length.
INSTANTIATE_TEST_SUITE_P(
    Formats, WaveFileRefused,
    ::testing::Values(
        Refused{"FloatTag3", Riff(Fmt{.tag = 3, .bits = 32}.Bytes() + kData4), kLoadNotPcmWave},
        Refused{"ExtensibleTag", Riff(Fmt{.tag = 0xFFFE}.Bytes() + kData4), kLoadNotPcmWave},
        Refused{"AdpcmTag2", Riff(Fmt{.tag = 2, .bits = 4, .align = 256}.Bytes() + kData4), kLoadNotPcmWave},
        Refused{"OddSixteenBitData", Riff(Fmt{}.Bytes() + Chunk("data", Pattern(2001))), kLoadNotPcmWave},
        Refused{"StereoDataNotWholeFrames", Riff(Fmt{.channels = 2}.Bytes() + Chunk("data", Pattern(6))),
                kLoadNotPcmWave},
        Refused{"NoDataChunk", Riff(Fmt{}.Bytes() + Zstr("x")), kLoadNotPcmWave},
        Refused{"NoFmtChunk", Riff(kData4), kLoadNotPcmWave},
        // No sample size: the buffer cannot be allocated for it.
        Refused{"BitsPerSample0", Riff(Fmt{.bits = 0, .align = 2}.Bytes() + kData4), kLoadNoMemory},
        // Whole 16-bit frames, far more than the file holds: refused before allocating.
        Refused{"DataSizeFFFFFFFESixteenBit", Riff(Fmt{}.Bytes() + Chunk("data", Pattern(4), 0xFFFFFFFEu)),
                kLoadShortRead}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvel
