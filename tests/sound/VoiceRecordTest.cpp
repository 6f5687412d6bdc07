// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "sound/CWaveIO.h"
#include "sound/VoiceRecord.h"
#include "sound/WavBytes.h"

namespace sorvel {
namespace {

// "Sorvelintaka 受信記録  24/05/17 09:30 ｺｰﾄﾞ:123 (test)" in code page 932.
const std::string kVoiceComment =
    "Sorvelintaka \x8e\xf3\x90\x4d\x8b\x4c\x98\x5e  24/05/17 09:30 \xba\xb0\xc4\xde:123 (test)";

// One case of the signature check: name labels the test, and voiceRecord is the answer expected
// from both the file check and the string check.
struct Comment {
    const char* name;
    std::string comment;
    bool voiceRecord;
};

// GoogleTest finds this by argument lookup, so a failing case is reported by its name instead of
// as a dump of the object's bytes.
void PrintTo(const Comment& c, std::ostream* os)
{
    *os << c.name;
}

class VoiceRecordComment : public ::testing::TestWithParam<Comment> {};

TEST_P(VoiceRecordComment, IsRecognisedByItsSignature)
{
    test::TempFile file;
    CWaveIO wave;
    // The format goes first because Allocate counts frames: at 8-bit mono, 100 frames are the 100
    // bytes filled below.
    wave.SetFormat(11025, 1, 8, nullptr);
    ASSERT_TRUE(wave.Allocate(100));
    // 128 is the zero level of unsigned 8-bit PCM, so the record is silent.
    std::memset(wave.Lock(), 128, 100);
    wave.m_comment = GetParam().comment;
    ASSERT_TRUE(wave.SaveWave(file.path));
    EXPECT_EQ(IsVoiceRecord(file.path), GetParam().voiceRecord);
    EXPECT_EQ(HasVoiceRecordSignature(GetParam().comment), GetParam().voiceRecord);
}

// The boundary lies between 10 and 11 bytes: "Sorvelintak" passes without its last letter,
// "Sorvelinta" does not. Case must match.
INSTANTIATE_TEST_SUITE_P(Comments, VoiceRecordComment,
                         ::testing::Values(Comment{"Reception", kVoiceComment, true},
                                           Comment{"SignatureOnly", "Sorvelintak", true},
                                           Comment{"Empty", "", false},
                                           Comment{"TenBytesOfIt", "Sorvelinta", false},
                                           Comment{"OtherCase", "sorvelintaka", false},
                                           Comment{"OtherText", "Recorded by something else", false}),
                         [](const auto& info) { return std::string(info.param.name); });

std::string Fixture(const char* name)
{
    return std::string(SORVEL_TEST_DATA) + "/wav/" + name;
}

TEST(VoiceRecordFile, CommittedRecordPasses)
{
    // This file does not come from SaveWave, so a matching error in writer and reader cannot hide
    // here.
    EXPECT_TRUE(IsVoiceRecord(Fixture("voice-record-11025-1-8.wav")));
    CWaveIO wave;
    ASSERT_EQ(wave.LoadComment(Fixture("voice-record-11025-1-8.wav")), kLoadOk);
    EXPECT_EQ(wave.m_comment, kVoiceComment);
}

TEST(VoiceRecordFile, FilesThatAreNoPcmWaveFail)
{
    test::TempFile file;
    // A signature in a file that is not PCM does not make it a voice record.
    test::WriteBytes(file.path, test::Riff(test::Fmt{.tag = 3}.Bytes() + test::Zstr(kVoiceComment)));
    EXPECT_FALSE(IsVoiceRecord(file.path));
    EXPECT_FALSE(IsVoiceRecord(Fixture("garbage.wav")));
    EXPECT_FALSE(IsVoiceRecord(Fixture("empty.wav")));
    EXPECT_FALSE(IsVoiceRecord(Fixture("pcm-11025-1-16-comment.wav")));
    // A file that cannot be opened gives a plain false.
    EXPECT_FALSE(IsVoiceRecord(Fixture("no-such-file.wav")));
}

} // namespace
} // namespace sorvel
