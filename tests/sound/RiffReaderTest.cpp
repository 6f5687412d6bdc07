// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "sound/RiffReader.h"
#include "sound/WavBytes.h"

namespace sorvel {
namespace {

using test::Chunk;
using test::Riff;

// Runs RiffReader over small files built from Chunk and Riff. A test writes the bytes with
// OpenBytes, enters the WAVE form with FindWave, then moves through it with FindChunk and Read.
// Searching only goes forward, so the order of calls matters and going back means opening the file
// again.
class RiffReaderTest : public ::testing::Test {
  protected:
    // Writes bytes to the test's file and opens it.
    void OpenBytes(const std::string& bytes)
    {
        test::WriteBytes(file.path, bytes);
        ASSERT_TRUE(reader.Open(file.path));
    }

    std::string ReadAll(uint32_t n)
    {
        std::string s(n, '\0');
        // Shrinks the string to the count Read returned, so a short read shows in the comparison.
        s.resize(reader.Read(s.data(), n));
        return s;
    }

    test::TempFile file;
    RiffReader reader;
};

TEST_F(RiffReaderTest, SkipsOtherChunksAndTheirPadBytes)
{
    // The chunks of 3 and 5 bytes are each followed by a pad byte. Not skipping it would put the
    // next header one byte off.
    OpenBytes(Riff(Chunk("LIST", "odd") + Chunk("junk", "") + Chunk("abcd", "12345") + Chunk("data", "xy")));
    ASSERT_TRUE(reader.FindWave());
    ASSERT_TRUE(reader.FindChunk("abcd"));
    EXPECT_EQ(reader.ChunkSize(), 5u);
    EXPECT_EQ(ReadAll(2), "12");
    EXPECT_EQ(ReadAll(10), "345"); // never past the chunk
    EXPECT_EQ(ReadAll(10), "");
    ASSERT_TRUE(reader.FindChunk("data"));
    EXPECT_EQ(ReadAll(10), "xy");
}

TEST_F(RiffReaderTest, SearchesOnlyForward)
{
    OpenBytes(Riff(Chunk("aaaa", "1") + Chunk("bbbb", "2")));
    ASSERT_TRUE(reader.FindWave());
    ASSERT_TRUE(reader.FindChunk("bbbb"));
    EXPECT_FALSE(reader.FindChunk("aaaa"));
    EXPECT_FALSE(reader.HasChunk());
    // Without a current chunk nothing is read and the buffer is not touched, so null will do.
    EXPECT_EQ(reader.Read(nullptr, 4), 0u);
    // The failed search has used up the rest of the form, so even a chunk found before is out of
    // reach.
    EXPECT_FALSE(reader.FindChunk("bbbb"));
}

TEST_F(RiffReaderTest, FindsTheWaveFormAfterOtherTopLevelChunks)
{
    OpenBytes(Chunk("JUNK", "x") + Riff(Chunk("aaaa", "1"), "AVI ") + Riff(Chunk("bbbb", "2")));
    ASSERT_TRUE(reader.FindWave());
    EXPECT_FALSE(reader.FindChunk("aaaa")); // belongs to the AVI form
    // The failed search left nothing ahead, so the file is opened again to look for bbbb.
    reader.Close();
    ASSERT_TRUE(reader.Open(file.path));
    ASSERT_TRUE(reader.FindWave());
    EXPECT_TRUE(reader.FindChunk("bbbb"));
}

TEST_F(RiffReaderTest, RefusesFilesWithoutAWaveForm)
{
    // The fourth entry declares 3 bytes, too few for the four-letter form type. Its length of 12
    // is given because the zeros would otherwise end the literal.
    for (const std::string& bytes : {std::string(), std::string("RIFF"), Riff("", "AVI "),
                                     std::string("RIFF\x03\0\0\0WAVE", 12), std::string(100, 'R')}) {
        OpenBytes(bytes);
        EXPECT_FALSE(reader.FindWave());
        EXPECT_FALSE(reader.FindChunk("fmt "));
    }
}

TEST_F(RiffReaderTest, StopsAtTheEndOfTheRiffChunk)
{
    // A chunk after the declared end of the RIFF chunk is not part of it.
    const std::string inside = Chunk("aaaa", "12");
    // The declared size covers the form type and aaaa: 4 + 8 + 2 = 14 bytes.
    OpenBytes(Riff(inside, "WAVE", uint32_t(4 + inside.size())) + Chunk("bbbb", "3"));
    ASSERT_TRUE(reader.FindWave());
    EXPECT_FALSE(reader.FindChunk("bbbb"));

    // A chunk running past the RIFF chunk's end is cut there.
    OpenBytes(Riff(Chunk("aaaa", "1234"), "WAVE", 4 + 8 + 2) + "zz");
    ASSERT_TRUE(reader.FindWave());
    ASSERT_TRUE(reader.FindChunk("aaaa"));
    // The form declares 4 + 8 + 2 bytes, leaving room for two of the four data bytes: the size
    // stays as declared, the available count is cut.
    EXPECT_EQ(reader.ChunkSize(), 4u);
    EXPECT_EQ(reader.ChunkAvailable(), 2u);
    EXPECT_EQ(ReadAll(4), "12");
}

TEST_F(RiffReaderTest, KeepsTheDeclaredSizeButReadsOnlyWhatTheFileHolds)
{
    OpenBytes(Riff(Chunk("data", "abc", 0xFFFFFFFFu) + Chunk("ZSTR", "z"), "WAVE", 0xFFFFFFFFu));
    ASSERT_TRUE(reader.FindWave());
    ASSERT_TRUE(reader.FindChunk("data"));
    EXPECT_EQ(reader.ChunkSize(), 0xFFFFFFFFu);
    // The ZSTR chunk takes 10 bytes: 8 of header, 1 of data and 1 of padding.
    EXPECT_EQ(reader.ChunkAvailable(), 3u + 1u + 10u); // "abc", its pad byte, the ZSTR chunk
    EXPECT_EQ(ReadAll(100).size(), 14u);
    EXPECT_FALSE(reader.FindChunk("ZSTR")); // lies inside the huge data chunk
}

TEST_F(RiffReaderTest, AChunkHeaderCutByTheEndOfTheFileIsNotFound)
{
    OpenBytes(Riff(Chunk("aaaa", "1")) + "bbbb\x02");
    ASSERT_TRUE(reader.FindWave());
    EXPECT_TRUE(reader.FindChunk("aaaa"));
    EXPECT_FALSE(reader.FindChunk("bbbb"));
}

TEST(RiffReaderOpen, RefusesMissingFilesAndDirectories)
{
    RiffReader reader;
    EXPECT_FALSE(reader.Open(::testing::TempDir() + "sorvel-no-such-file.wav"));
    // Linux lets a directory be opened for reading, so a successful open alone does not prove a
    // file.
    EXPECT_FALSE(reader.Open(::testing::TempDir()));
    EXPECT_FALSE(reader.FindWave());
}

} // namespace
} // namespace sorvel
