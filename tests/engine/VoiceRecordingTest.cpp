// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/CpText.h"
#include "engine/EngineRig.h"
#include "engine/TestSignal.h"
#include "shell/ScratchDir.h"
#include "sound/CWaveIO.h"

namespace sorvel {
namespace {

using test::Cp932;
using test::EngineRig;
using test::MsFrames;
using test::TestSignal;

Settings VoiceSettings(int16_t seconds, int16_t max = 100)
{
    Settings s;
    s.Voice_RegistSw = 1;
    s.Voice_RegistMode = 0;
    s.Voice_RegistTime = seconds;
    s.Voice_RegistMax = max;
    s.Hist_Great3Chr = 0;
    return s;
}

uint8_t AsRecordByte(int16_t sample)
{
    return static_cast<uint8_t>((static_cast<uint16_t>(sample) >> 8) + 128u);
}

// Where in the signal a run of record bytes begins, searched around a guess; -1 if nowhere.
long FindInSignal(const std::vector<int16_t>& signal, const uint8_t* bytes, uint32_t count, long guess)
{
    for (long at = std::max(0L, guess - 1000); at < guess + 1000; ++at) {
        bool same = at + static_cast<long>(count) <= static_cast<long>(signal.size());
        for (uint32_t i = 0; i < count && same; ++i)
            same = AsRecordByte(signal[at + i]) == bytes[i];
        if (same)
            return at;
    }
    return -1;
}

class VoiceRecording : public ::testing::Test {
  protected:
    std::vector<std::string> VoiceFiles() const { return scratch.Names(); }

    ScratchDir scratch;
};

TEST_F(VoiceRecording, WrittenAtTheFirstTickPastItsLengthWithExactlyThatManySamples)
{
    EngineRig rig(VoiceSettings(6));
    rig.host.startupDirectory = scratch.Path().string();
    const TestSignal signal = TestSignal().Silence(500).Code("123").Silence(12000);
    rig.sim.SetInputSignal(signal.Samples());
    rig.engine->StartReceive();
    ASSERT_TRUE(rig.engine->Voice().m_bVoiceArmed);

    uint32_t mark = 0, lastWritePos = 0, writePosBefore = 0;
    ASSERT_TRUE(rig.RunUntil(
        [&] {
            if (rig.engine->Voice().m_pVoiceEntry)
                mark = rig.engine->Voice().m_lVoiceMark;
            if (!VoiceFiles().empty())
                return true;
            if (rig.engine->Pass().m_lWritePos != lastWritePos) {
                writePosBefore = lastWritePos;
                lastWritePos = rig.engine->Pass().m_lWritePos;
            }
            return false;
        },
        15000));
    // The code went to the history when its blank time had passed, and its record on the
    // first tick with more than 6 s recorded after the start of its last key.
    ASSERT_EQ(rig.engine->History().size(), 1u);
    const CRecHist& entry = *rig.engine->History().front();
    EXPECT_EQ(entry.m_code, "123");
    EXPECT_GT(rig.engine->Pass().m_lWritePos - mark, 66150u);
    EXPECT_LE(lastWritePos - mark, 66150u);
    (void)writePosBefore;
    EXPECT_EQ(VoiceFiles(), std::vector<std::string>{"D1224000.$DM"});
    EXPECT_EQ(entry.m_file, (scratch.Path() / "D1224000.$DM").string());
    EXPECT_EQ(entry.m_voiceNo, 0);
    EXPECT_EQ(g_nVoiceFiles, 1);

    CWaveIO record;
    ASSERT_EQ(record.LoadWave(entry.m_file), kLoadOk);
    ASSERT_EQ(record.ByteLength(), 66150u);
    EXPECT_EQ(record.Format().wBitsPerSample, 8);
    EXPECT_EQ(record.m_comment, Cp932("Sorvelintaka 受信記録  23/12/24 12:00 ｺｰﾄﾞ:123 ()"));
    // It begins where the last key began.
    const long at = FindInSignal(signal.Samples(), record.Bytes(), 66150, mark);
    EXPECT_GE(at, static_cast<long>(MsFrames(500 + 400)) - 300);
    EXPECT_LE(at, static_cast<long>(MsFrames(500 + 400)) + 300);
}

TEST_F(VoiceRecording, ARecordAcrossTheRingWrapIsOneContinuousRecord)
{
    Settings s = VoiceSettings(1);
    s.Receive_Cycle = 5;
    EngineRig rig(s);
    rig.host.startupDirectory = scratch.Path().string();
    // A long key, then a short one that the analysis reaches only after the ring has wrapped.
    // Noise after it, so that every stretch of the record can be told apart.
    const TestSignal signal = TestSignal().Key('2', 4700, 8000).Silence(100).Key('1', 300).Noise(9000);
    rig.sim.SetInputSignal(signal.Samples());
    rig.engine->StartReceive();
    rig.RunMs(4200);
    // No tick from 4.2 s to 5.5 s: the pass ends at 5.5 s with the analysis still in the long
    // key, so the short one at 4.8 s is found in the old pass after the wrap.
    rig.holdTimers = true;
    rig.RunMs(1000);
    rig.holdTimers = false;
    uint32_t passLength = 0;
    ASSERT_TRUE(rig.RunUntil(
        [&] {
            if (rig.sim.InputStarts() == 2 && passLength == 0)
                passLength = rig.engine->Pass().m_lRingLen;
            return !VoiceFiles().empty();
        },
        10000));
    const CRecHist& entry = *rig.engine->History().front();
    EXPECT_EQ(entry.m_code, "21");
    CWaveIO record;
    ASSERT_EQ(record.LoadWave(entry.m_file), kLoadOk);
    ASSERT_EQ(record.ByteLength(), 11025u);

    // The record starts at the short key in the old pass and runs on into the new one.
    const long start = FindInSignal(signal.Samples(), record.Bytes(), 2000, MsFrames(4800));
    ASSERT_GE(start, 0);
    ASSERT_GT(passLength, 0u);
    const uint32_t oldPart = passLength - static_cast<uint32_t>(start);
    ASSERT_LT(oldPart, 11025u);
    EXPECT_EQ(FindInSignal(signal.Samples(), record.Bytes(), oldPart - 1, start), start);
    // The rest is the new pass from its first sample (a few milliseconds were lost while the
    // recorder was handed its buffer again).
    const long rest = FindInSignal(signal.Samples(), record.Bytes() + oldPart, 11025 - oldPart,
                                   start + static_cast<long>(oldPart));
    EXPECT_GE(rest, start + static_cast<long>(oldPart));
    EXPECT_LE(rest, start + static_cast<long>(oldPart) + 400);
}

TEST_F(VoiceRecording, CountLimitLeavesTheThirdCodeWithoutARecord)
{
    EngineRig rig(VoiceSettings(1, 2));
    rig.host.startupDirectory = scratch.Path().string();
    TestSignal signal;
    for (const char* code : {"123", "456", "789"})
        signal.Silence(300).Code(code).Silence(4500);
    rig.sim.SetInputSignal(signal.Samples());
    rig.engine->StartReceive();
    rig.RunMs(20000);
    EXPECT_FALSE(rig.engine->Voice().m_bVoiceArmed);
    rig.engine->StopReceive(); // disarmed, the last code waited for the stop
    ASSERT_EQ(rig.engine->History().size(), 3u);
    std::vector<int16_t> numbers;
    for (const auto& e : rig.engine->History())
        numbers.push_back(e->m_voiceNo);
    EXPECT_EQ(numbers, (std::vector<int16_t>{0, 1, -1}));
    EXPECT_EQ(VoiceFiles(), (std::vector<std::string>{"D1224000.$DM", "D1224001.$DM"}));

    // Deleting an entry with a record frees a place for the next reception, not a number.
    rig.engine->DeleteFirstEntry();
    EXPECT_EQ(g_nVoiceFiles, 1);
    EXPECT_EQ(VoiceFiles(), std::vector<std::string>{"D1224001.$DM"});
    rig.sim.SetInputSignal(TestSignal().Silence(300).Code("147").Silence(4500).Samples());
    rig.engine->StartReceive();
    rig.RunMs(6000);
    EXPECT_EQ(rig.engine->History().back()->m_voiceNo, 2);
    EXPECT_EQ(VoiceFiles(), (std::vector<std::string>{"D1224001.$DM", "D1224002.$DM"}));
}

TEST_F(VoiceRecording, APendingEntryDeletedBeforeItsRecordIsNeverUsed)
{
    EngineRig rig(VoiceSettings(6));
    rig.host.startupDirectory = scratch.Path().string();
    rig.sim.SetInputSignal(TestSignal().Silence(300).Code("123").Silence(12000).Samples());
    rig.engine->StartReceive();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.engine->Voice().m_pVoiceEntry != nullptr; }, 8000));
    rig.engine->DeleteFirstEntry();
    EXPECT_TRUE(rig.engine->History().empty());
    EXPECT_EQ(rig.engine->Voice().m_pVoiceEntry, nullptr);
    rig.RunMs(8000);
    EXPECT_TRUE(VoiceFiles().empty());
    EXPECT_EQ(g_nVoiceFiles, 0);
    EXPECT_TRUE(rig.engine->Voice().m_bVoiceArmed); // the next code may have one
}

TEST_F(VoiceRecording, TemporaryRecordsGoWithTheirEntriesAndAtTeardownSavedOnesStay)
{
    EngineRig rig(VoiceSettings(1));
    rig.host.startupDirectory = scratch.Path().string();
    TestSignal signal;
    for (const char* code : {"123", "456", "789"})
        signal.Silence(300).Code(code).Silence(4500);
    rig.sim.SetInputSignal(signal.Samples());
    rig.engine->StartReceive();
    rig.RunMs(20000);
    rig.engine->StopReceive();
    ASSERT_EQ(VoiceFiles().size(), 3u);

    // The user saved the second record elsewhere.
    CRecHist& saved = **std::next(rig.engine->History().begin());
    const std::string savedPath = (scratch.Path() / "kept.wav").string();
    std::filesystem::rename(saved.m_file, savedPath);
    saved.m_file = savedPath;
    saved.m_saved = 1;

    rig.engine->DeleteFirstEntry();
    EXPECT_EQ(VoiceFiles(), (std::vector<std::string>{"D1224002.$DM", "kept.wav"}));
    rig.engine->Teardown();
    EXPECT_EQ(VoiceFiles(), std::vector<std::string>{"kept.wav"});
    EXPECT_TRUE(rig.engine->History().empty());
    EXPECT_TRUE(rig.host.messages.empty());
}

TEST_F(VoiceRecording, RefusedDeletionShowsTheMessage)
{
    EngineRig rig(VoiceSettings(1));
    rig.host.startupDirectory = scratch.Path().string();
    rig.sim.SetInputSignal(
        TestSignal().Silence(300).Code("123").Silence(4500).Code("456").Silence(4500).Samples());
    rig.engine->StartReceive();
    rig.RunMs(12000);
    rig.engine->StopReceive();
    ASSERT_EQ(VoiceFiles().size(), 2u);
    rig.engine->SetFileRemover([](const std::string&) { return false; });
    rig.engine->DeleteFirstEntry();
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].text, Cp932("ファイル削除失敗"));
    EXPECT_EQ(rig.host.messages[0].caption, "Sorvelintaka");
    EXPECT_EQ(rig.engine->History().size(), 1u); // removed all the same
    EXPECT_EQ(g_nVoiceFiles, 2);
    rig.engine->Teardown();
    EXPECT_EQ(rig.host.messages.size(), 2u);
    EXPECT_TRUE(rig.engine->History().empty());
}

// Records that cannot be written are told once, in a note rather than a modal box, and the
// reception and the logging go on; the code after the directory is back gets its record.
TEST_F(VoiceRecording, AnUnwritableDirectoryIsToldOnceInANoteAndRecordsResume)
{
    EngineRig rig(VoiceSettings(1));
    const auto dir = scratch.Path() / "gone";
    rig.host.startupDirectory = dir.string();
    rig.sim.SetInputSignal(TestSignal()
                               .Silence(300)
                               .Code("123")
                               .Silence(4500)
                               .Code("456")
                               .Silence(4500)
                               .Code("789")
                               .Silence(4500)
                               .Samples());
    rig.engine->StartReceive();
    rig.RunMs(10000);
    EXPECT_TRUE(rig.host.messages.empty());
    ASSERT_EQ(rig.host.notes.size(), 1u);
    EXPECT_NE(rig.host.notes[0].find("ﾃﾞｨﾚｸﾄﾘが見つかりません。"), std::string::npos) << rig.host.notes[0];
    EXPECT_TRUE(rig.engine->Voice().m_bVoiceArmed);
    std::filesystem::create_directory(dir);
    rig.RunMs(6000);
    rig.engine->StopReceive();
    ASSERT_EQ(rig.engine->History().size(), 3u); // logging goes on
    EXPECT_EQ(rig.engine->History().front()->m_voiceNo, -1);
    EXPECT_EQ(rig.engine->History().back()->m_voiceNo, 0);
    EXPECT_EQ(rig.host.notes.size(), 1u);
}

TEST_F(VoiceRecording, OnlyBookCodesQualifyInModeOne)
{
    Settings s = VoiceSettings(1);
    s.Voice_RegistMode = 1;
    EngineRig rig(s);
    rig.host.startupDirectory = scratch.Path().string();
    rig.host.AddBookEntry("Known", "456");
    rig.sim.SetInputSignal(
        TestSignal().Silence(300).Code("123").Silence(4500).Code("456").Silence(4500).Samples());
    rig.engine->StartReceive();
    rig.RunMs(12000);
    ASSERT_EQ(rig.engine->History().size(), 2u);
    EXPECT_EQ(rig.engine->History().front()->m_voiceNo, -1);
    EXPECT_EQ(rig.engine->History().back()->m_voiceNo, 0);
    EXPECT_EQ(rig.engine->History().back()->m_name, "Known");
}

} // namespace
} // namespace sorvel
