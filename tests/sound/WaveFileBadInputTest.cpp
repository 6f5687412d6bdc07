// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged and hostile files: each gives its load code, never a crash or a huge allocation.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "sound/CWaveIO.h"
#include "sound/VoiceRecord.h"

namespace sorvel {
namespace {

constexpr const char* kKept = "comment before loading";

struct BadFile {
    const char* file;
    int loadWave;
    int loadComment;
    // The comment after a successful call; kKept when the call must leave it alone.
    const char* waveComment;
    const char* commentComment;
};

void PrintTo(const BadFile& c, std::ostream* os)
{
    *os << c.file;
}

std::string Fixture(const char* name)
{
    return std::string(SORVEL_TEST_DATA) + "/wav/" + name;
}

class WaveFileBadInput : public ::testing::TestWithParam<BadFile> {};

TEST_P(WaveFileBadInput, LoadWaveGivesItsCode)
{
    const BadFile& c = GetParam();
    CWaveIO wave;
    wave.m_comment = kKept;
    ASSERT_EQ(wave.LoadWave(Fixture(c.file)), c.loadWave);
    if (c.loadWave == kLoadOk) {
        EXPECT_EQ(wave.m_comment, c.waveComment);
        EXPECT_TRUE(wave.HasSamples());
        EXPECT_LE(uint64_t{wave.FrameCount()} * wave.Format().nBlockAlign, wave.ByteLength());
    } else {
        EXPECT_FALSE(wave.HasSamples());
        EXPECT_EQ(wave.m_comment, kKept);
    }
}

TEST_P(WaveFileBadInput, LoadCommentGivesItsCode)
{
    const BadFile& c = GetParam();
    CWaveIO wave;
    wave.m_comment = kKept;
    ASSERT_EQ(wave.LoadComment(Fixture(c.file)), c.loadComment);
    EXPECT_FALSE(wave.HasSamples());
    EXPECT_EQ(wave.m_comment, c.loadComment == kLoadOk ? c.commentComment : kKept);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, WaveFileBadInput,
    ::testing::Values(BadFile{"empty.wav", kLoadNotPcmWave, kLoadNotPcmWave, "", ""},
                      BadFile{"garbage.wav", kLoadNotPcmWave, kLoadNotPcmWave, "", ""},
                      BadFile{"riff-form-not-wave.wav", kLoadNotPcmWave, kLoadNotPcmWave, "", ""},
                      BadFile{"truncated-header.wav", kLoadNotPcmWave, kLoadNotPcmWave, "", ""},
                      BadFile{"truncated-data.wav", kLoadShortRead, kLoadOk, "", kKept},
                      // A chunk claiming 2 GB before "data" hides everything after it.
                      BadFile{"chunk-size-beyond-eof.wav", kLoadNotPcmWave, kLoadOk, "", kKept},
                      // 8-bit mono, so 0xFFFFFFFF bytes are whole frames: refused before allocating 4 GB.
                      BadFile{"data-size-ffffffff.wav", kLoadShortRead, kLoadOk, "", kKept},
                      BadFile{"block-align-0.wav", kLoadNotPcmWave, kLoadNotPcmWave, "", ""},
                      // Read by bytes; the frames are those of the block alignment.
                      BadFile{"channels-0.wav", kLoadOk, kLoadOk, "no channels", "no channels"},
                      BadFile{"data-before-fmt.wav", kLoadNotPcmWave, kLoadOk, "", "after fmt"},
                      BadFile{"zstr-before-data.wav", kLoadOk, kLoadOk, kKept, "before data"},
                      BadFile{"zstr-size-0.wav", kLoadOk, kLoadOk, "", ""},
                      // Fewer than 130 bytes are there: the comment becomes empty.
                      BadFile{"zstr-size-huge.wav", kLoadOk, kLoadOk, "", ""},
                      BadFile{"missing-file.wav", kLoadCannotOpen, kLoadCannotOpen, "", ""}),
    [](const auto& info) {
        std::string name = info.param.file;
        std::string out;
        bool upper = true;
        for (char ch : name.substr(0, name.size() - 4)) {
            if (ch == '-') {
                upper = true;
                continue;
            }
            out += upper ? char(std::toupper(static_cast<unsigned char>(ch))) : ch;
            upper = false;
        }
        return out;
    });

TEST(WaveFileBadInputFrames, ChannelsZeroCountsFramesByBlockAlignment)
{
    CWaveIO wave;
    ASSERT_EQ(wave.LoadWave(Fixture("channels-0.wav")), kLoadOk);
    EXPECT_EQ(wave.Format().nChannels, 0);
    EXPECT_EQ(wave.ByteLength(), 16u);
    EXPECT_EQ(wave.FrameCount(), 8u);
}

TEST(WaveFileBadInputFrames, ADirectoryCannotBeOpened)
{
    CWaveIO wave;
    EXPECT_EQ(wave.LoadWave(SORVEL_TEST_DATA), kLoadCannotOpen);
    EXPECT_EQ(wave.LoadComment(SORVEL_TEST_DATA), kLoadCannotOpen);
}

// Opening a FIFO for reading waits for a writer; a wave file named by the user must not hang
// the program that way.
TEST(WaveFileBadInputFrames, AFifoIsRefusedWithoutWaiting)
{
    const std::string fifo = ::testing::TempDir() + "sorvel-wave-fifo-" + std::to_string(::getpid());
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    CWaveIO wave;
    EXPECT_EQ(wave.LoadWave(fifo), kLoadCannotOpen);
    EXPECT_EQ(wave.LoadComment(fifo), kLoadCannotOpen);
    EXPECT_FALSE(IsVoiceRecord(fifo));
    ::unlink(fifo.c_str());
}

} // namespace
} // namespace sorvel
