// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "shell/ProfileFile.h"
#include "shell/ScratchDir.h"

namespace sorvel {
namespace {

// Covers reading and editing of the INI-style profile. Each test writes exact bytes into a scratch
// directory, opens a ProfileFile on them and compares either the values read or the whole file
// afterwards. Edits made with WriteString reach the disk only through Commit, so the write tests
// check that step's result and then read the file afresh. Two parameterised tables hold the number
// formats and the line edits.
class ProfileFileTest : public ::testing::Test {
  protected:
    // The name is fixed, so a second call in the same test replaces the first file.
    std::filesystem::path File(const std::string& bytes)
    {
        const auto path = m_dir.Path() / "SORVEL.INI";
        ScratchDir::Write(path, bytes);
        return path;
    }

    ScratchDir m_dir;
};

struct IntCase {
    const char* name;
    std::string value; // text after "k="
    int expected;
};

// googletest finds this overload by the argument's type; without it, a failure would show the
// parameter as a dump of raw bytes.
void PrintTo(const IntCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProfileReadInt : public ProfileFileTest, public ::testing::WithParamInterface<IntCase> {};

TEST_P(ProfileReadInt, ReadsLikeThePlatform)
{
    const IntCase& c = GetParam();
    const ProfileFile file(File("[S]\nk=" + c.value + "\n"));
    // The default 999 is not an expected value in the table, so a 0 shows that the key was found
    // and had no readable number, as opposed to a missing key.
    EXPECT_EQ(file.ReadInt("S", "k", 999), c.expected) << "value '" << c.value << "'";
}

// Reading stops at the first character that is no digit, so "0x1F" gives 0. Values wrap modulo
// 2^32: 4294967297 is 2^32 + 1 and gives 1, and -4294967295 gives 1 as well. Quotes are removed
// before the number is read.
INSTANTIATE_TEST_SUITE_P(
    Values, ProfileReadInt,
    ::testing::Values(IntCase{"plain", "12", 12}, IntCase{"junkAfterDigits", "12abc", 12},
                      IntCase{"noDigits", "abc", 0}, IntCase{"leadingBlankAndMinus", " -5", -5},
                      IntCase{"tabThenDigits", "\t42", 42}, IntCase{"plusSign", "+7", 7},
                      IntCase{"empty", "", 0}, IntCase{"signOnly", "-", 0},
                      IntCase{"blankAfterSign", "- 5", 0}, IntCase{"doubleSign", "--5", 0},
                      IntCase{"leadingZeros", "007", 7}, IntCase{"hexIsNotRead", "0x1F", 0},
                      IntCase{"trailingComment", "70 ; note", 70}, IntCase{"quoted", "\"15\"", 15},
                      IntCase{"beyond16Bits", "70000", 70000}, IntCase{"wrapsAt32Bits", "4294967297", 1},
                      IntCase{"negativeWraps", "-4294967295", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileFileTest, MissingKeySectionOrFileGivesTheDefault)
{
    const ProfileFile file(File("k0=1\n[S]\nother=1\n;k=5\nk\n[T]\nk=3\n"));
    EXPECT_EQ(file.ReadInt("S", "k", 77), 77); // before any section, in a comment, without '=', elsewhere
    EXPECT_EQ(file.ReadInt("U", "k", -4), -4);
    EXPECT_EQ(file.ReadString("S", "k", "dflt"), "dflt");

    const ProfileFile none(m_dir.Path() / "absent.ini");
    EXPECT_EQ(none.ReadInt("S", "k", 8), 8);
    EXPECT_EQ(none.ReadString("S", "k", ""), "");
}

TEST_F(ProfileFileTest, NamesMatchWithoutRegardToAsciiCase)
{
    // Blanks around the brackets, inside them and around the key are dropped, and so is text after
    // the ']', while the blank within "Key One" belongs to the name.
    const ProfileFile file(File("[sor_vel]\nSEND_mark=70\n  [ Other ]  trailing\n  Key One = 5 \n"));
    EXPECT_EQ(file.ReadInt("SOR_VEL", "Send_Mark", 0), 70);
    EXPECT_EQ(file.ReadInt("OTHER", "key one", 0), 5);
    // A name that is only the beginning of a key does not match.
    EXPECT_EQ(file.ReadInt("SOR_VEL", "Send_Mar", 0), 0);
}

TEST_F(ProfileFileTest, FirstSectionAndFirstKeyWin)
{
    const ProfileFile file(File("[S]\nk=1\nK=2\n[S]\nk=3\nj=4\n"));
    EXPECT_EQ(file.ReadInt("S", "k", 0), 1);
    // The second [S] is not merged with the first, so a key found only there counts as missing.
    EXPECT_EQ(file.ReadInt("S", "j", 0), 0);
}

TEST_F(ProfileFileTest, StringsAreTrimmedUnquotedAndCut)
{
    const std::string longValue(300, 'x');
    // The byte order mark must not hide the first section. Only a matching pair of quotes is
    // removed, and 0x5C inside a value is an ordinary byte, not an escape.
    const ProfileFile file(File("\xEF\xBB\xBF[S]\r\n a =  /tmp/a b \t\r\n q=\"/q r\"\n s='x'\n half=\"x\n"
                                "cp=\x83\x5C\x82\xA0\n long=" +
                                longValue + "\n"));
    EXPECT_EQ(file.ReadString("S", "a", ""), "/tmp/a b");
    EXPECT_EQ(file.ReadString("S", "q", ""), "/q r");
    EXPECT_EQ(file.ReadString("S", "s", ""), "x");
    EXPECT_EQ(file.ReadString("S", "half", ""), "\"x");
    EXPECT_EQ(file.ReadString("S", "cp", ""), "\x83\x5C\x82\xA0");
    EXPECT_EQ(file.ReadString("S", "long", ""), longValue.substr(0, 259));
    // The limit of 259 bytes applies to the caller's default too.
    EXPECT_EQ(file.ReadString("S", "none", longValue), longValue.substr(0, 259));
}

struct EditCase {
    const char* name;
    std::string before;
    std::string section, key, value;
    std::string after;
};

void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProfileWrite : public ProfileFileTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(ProfileWrite, ChangesOnlyTheOneLine)
{
    const EditCase& c = GetParam();
    const auto path = File(c.before);
    ProfileFile file(path);
    ASSERT_TRUE(file.WriteString(c.section, c.key, c.value));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ScratchDir::Read(path), c.after);
    // A second ProfileFile reads the result from disk. The expected value ends at the first line
    // break; without one, find() gives npos and substr() takes it all.
    EXPECT_EQ(ProfileFile(path).ReadString(c.section, c.key, "?"), c.value.substr(0, c.value.find('\n')));
}

// A replaced line is rewritten whole, so its indentation and trailing comment go. A new key
// follows the last key of its section, ahead of comments and blank lines, or the header if there
// are no keys; a missing section goes to the end. Added lines take the file's CR LF, and a
// replaced line keeps the ending it had, even none.
INSTANTIATE_TEST_SUITE_P(
    Edits, ProfileWrite,
    ::testing::Values(
        EditCase{"emptyFile", "", "S", "k", "v", "[S]\nk=v\n"},
        EditCase{"replaceInPlace", "; top\n[A]\nk=1\n[S]\n  K = old ; x\nz=2\n", "S", "k", "v",
                 "; top\n[A]\nk=1\n[S]\nk=v\nz=2\n"},
        EditCase{"mixedCaseSection", "[s]\nother=1\n", "S", "k", "v", "[s]\nother=1\nk=v\n"},
        EditCase{"appendAfterLastKey", "[S]\na=1\n; about T\n\n[T]\nb=2\n", "S", "k", "v",
                 "[S]\na=1\nk=v\n; about T\n\n[T]\nb=2\n"},
        EditCase{"emptySection", "[S]\n[T]\n", "S", "k", "v", "[S]\nk=v\n[T]\n"},
        EditCase{"newSectionAtEnd", "[T]\nb=2\n", "S", "k", "v", "[T]\nb=2\n[S]\nk=v\n"},
        EditCase{"noFinalLineEnd", "[T]\nb=2", "S", "k", "v", "[T]\nb=2\n[S]\nk=v\n"},
        EditCase{"replaceLastLineWithoutEnd", "[S]\nk=1", "S", "k", "v", "[S]\nk=v"},
        EditCase{"crlfNewSection", "[T]\r\nb=2\r\n", "S", "k", "v", "[T]\r\nb=2\r\n[S]\r\nk=v\r\n"},
        EditCase{"crlfNewKey", "[S]\r\na=1\r\n[T]\r\n", "S", "k", "v", "[S]\r\na=1\r\nk=v\r\n[T]\r\n"},
        EditCase{"crlfReplace", "[S]\r\nk=1\r\nj=2\n", "S", "k", "v", "[S]\r\nk=v\r\nj=2\n"},
        EditCase{"byteOrderMark", "\xEF\xBB\xBF[S]\na=1\n", "S", "k", "v", "\xEF\xBB\xBF[S]\na=1\nk=v\n"},
        EditCase{"emptyValue", "[S]\nk=1\n", "S", "k", "", "[S]\nk=\n"},
        EditCase{"lineBreakEndsValue", "[S]\n", "S", "k", "v\n[X]\ny=1", "[S]\nk=v\n"},
        EditCase{"linesWithoutKeysKept", "[S]\njust text\n\x82\xA0\n", "S", "k", "v",
                 "[S]\nk=v\njust text\n\x82\xA0\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileFileTest, NamesThatCouldNotBeReadBackAreRefused)
{
    const std::string before = "[S]\nk=1\n";
    const auto path = File(before);
    ProfileFile file(path);
    // Reading trims names and ends a section name at ']', so these would come back as something
    // else.
    for (const char* section : {"", "a]b", " S", "S\n"})
        EXPECT_FALSE(file.WriteString(section, "k", "v")) << section;
    // A '=' would split the name early, and a leading ';' or '[' would turn the line into a
    // comment or a header.
    for (const char* key : {"", "a=b", " k", "k ", "x\ny", ";k", "[k"})
        EXPECT_FALSE(file.WriteString("S", key, "v")) << key;
    // Refused edits leave nothing pending, so Commit() succeeds and the bytes stay as they were.
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ScratchDir::Read(path), before);
}

TEST_F(ProfileFileTest, UnreadableProfileIsNeverReplaced)
{
    // A directory in the profile's place, and a file too large to be ours.
    const auto dirPath = m_dir.Path() / "dir.ini";
    std::filesystem::create_directory(dirPath);
    ScratchDir::Write(dirPath / "inside", "x");
    // Eight bytes of text plus kMaxFileBytes of filler put the file just over the limit.
    const std::string big = "[S]\nk=5\n" + std::string(ProfileFile::kMaxFileBytes, ';');
    const auto bigPath = File(big);

    for (const auto& path : {dirPath, bigPath}) {
        ProfileFile file(path);
        EXPECT_EQ(file.ReadInt("S", "k", 3), 3) << path;
        // The edit itself is accepted in memory; it is Commit() that refuses, since writing would
        // lose contents that were never read.
        EXPECT_TRUE(file.WriteString("S", "k", "1"));
        EXPECT_FALSE(file.Commit()) << path;
    }
    EXPECT_EQ(ScratchDir::Read(dirPath / "inside"), "x");
    EXPECT_EQ(ScratchDir::Read(bigPath), big);
}

TEST_F(ProfileFileTest, LargestAcceptedFileIsRead)
{
    const std::string head = "[S]\nk=5\n";
    // The filler brings the total to exactly kMaxFileBytes, so the limit itself is still accepted.
    const auto path = File(head + std::string(ProfileFile::kMaxFileBytes - head.size(), ';'));
    EXPECT_EQ(ProfileFile(path).ReadInt("S", "k", 3), 5);
}

} // namespace
} // namespace sorvel
