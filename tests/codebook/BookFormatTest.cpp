// SPDX-License-Identifier: GPL-3.0-or-later
// ReadBook and WriteBook over byte streams: the layout, the count, damaged and failing streams.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "codebook/BookTestSupport.h"
#include "codebook/CDtmfD.h"

namespace sorvel {
namespace {

using test::Bytes;
using test::Entries;
using test::Entry;
using test::Field;
using test::Le16;
using test::MemoryReader;
using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(BookFormat, OneEntryIsTheTenBytesOfTheExample)
{
    CDtmfD book;
    book.AddEntry(Entry("A", "123"));
    EXPECT_EQ(test::BookBytes(book), Bytes({0x01, 0x00, 0x01, 0x00, 0x41, 0x03, 0x00, 0x31, 0x32, 0x33}));
}

TEST(BookFormat, EmptyBookIsACountOfZero)
{
    EXPECT_EQ(test::BookBytes(CDtmfD()), Bytes({0x00, 0x00}));
}

TEST(BookFormat, RoundTripKeepsEveryByteAndTheStoredOrder)
{
    std::string allBytes;
    for (int b = 1; b < 256; ++b)
        allBytes += static_cast<char>(b);
    allBytes += '\0'; // a zero inside a string is kept: lengths, not terminators, delimit
    CDtmfD book;
    book.AddEntry(Entry("Beta", "2"));
    book.AddEntry(Entry("alpha", "1"));
    book.AddEntry(Entry(allBytes, "0123456789*#ABCD_-"));
    book.AddEntry(Entry(std::string(539, 'T'), std::string(539, '9'))); // the longest allowed
    book.AddEntry(Entry("", ""));

    MemoryReader in(test::BookBytes(book));
    CDtmfD read;
    ASSERT_EQ(read.ReadBook(in), BookError::kNone);
    EXPECT_EQ(Entries(read), Entries(book));
}

TEST(BookFormat, FullWidthTitleIsStoredWithItsCp932ByteLength)
{
    // "０１２３４５６７８９": ten full-width digits, two CP932 bytes each.
    std::string title;
    for (int d = 0; d < 10; ++d)
        title += Bytes({0x82, 0x4F + d});
    CDtmfD book;
    book.AddEntry(Entry(title, "1"));
    const std::string bytes = test::BookBytes(book);
    EXPECT_EQ(bytes.substr(0, 4), Bytes({0x01, 0x00, 0x14, 0x00})); // count 1, length 20
    EXPECT_EQ(bytes.substr(4, 20), title);
}

struct CountCase {
    const char* name;
    int countWord; // the two count bytes as a 16-bit value
    BookError error;
    std::size_t kept;
};

class BookCount : public ::testing::TestWithParam<CountCase> {};

// Two good entries follow every count: a count of zero or less means an empty book, and the
// entries it leaves unread mean the file was not read whole.
TEST_P(BookCount, CountsOfZeroOrLessMeanAnEmptyBookAndLeaveTheFileUnreadWhole)
{
    const CountCase& c = GetParam();
    MemoryReader in(Le16(c.countWord) + Field("A") + Field("1") + Field("B") + Field("2"));
    CDtmfD book;
    EXPECT_EQ(book.ReadBook(in), c.error);
    EXPECT_EQ(book.GetList().size(), c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BookCount,
    ::testing::Values(CountCase{"Zero", 0x0000, BookError::kOpenFailed, 0},
                      CountCase{"One", 0x0001, BookError::kOpenFailed, 1},
                      CountCase{"Two", 0x0002, BookError::kNone, 2},
                      CountCase{"MinusOne_FFFF", 0xFFFF, BookError::kOpenFailed, 0},
                      CountCase{"MinusMax_8000", 0x8000, BookError::kOpenFailed, 0},
                      CountCase{"Minus32767_8001", 0x8001, BookError::kOpenFailed, 0},
                      // The largest count that exists: the file ends after the two entries.
                      CountCase{"Max_7FFF", 0x7FFF, BookError::kOpenFailed, 2}),
    [](const auto& info) { return info.param.name; });

// A count of zero or less with nothing after it holds nothing that could be lost.
TEST(BookFormat, ACountOfZeroOrLessAloneIsAWholeEmptyBook)
{
    for (int word : {0x0000, 0xFFFF, 0x8000}) {
        MemoryReader in(Le16(word));
        CDtmfD book;
        EXPECT_EQ(book.ReadBook(in), BookError::kNone) << word;
        EXPECT_TRUE(book.GetList().empty());
    }
}

struct DamageCase {
    const char* name;
    std::string bytes;
    Pairs kept;
};

class BookDamage : public ::testing::TestWithParam<DamageCase> {};

// Every file below announces two entries and holds a good first one.
TEST_P(BookDamage, KeepsWhatWasReadAndReportsTheFailure)
{
    CDtmfD book;
    book.AddEntry(Entry("old", "9")); // a merge keeps the book's own entries
    MemoryReader in(GetParam().bytes);
    EXPECT_EQ(book.ReadBook(in), BookError::kOpenFailed);
    Pairs expected{{"old", "9"}};
    expected.insert(expected.end(), GetParam().kept.begin(), GetParam().kept.end());
    EXPECT_EQ(Entries(book), expected);
}

const std::string kTwoThenGood = Le16(2) + Field("A") + Field("1");

INSTANTIATE_TEST_SUITE_P(
    Cases, BookDamage,
    ::testing::Values(
        DamageCase{"NoCount", "", {}}, DamageCase{"HalfCount", Bytes({0x02}), {}},
        // The file ends where the second entry would begin: nothing of it exists.
        DamageCase{"EndsBetweenEntries", kTwoThenGood, {{"A", "1"}}},
        // A length word cut short skips its field; the entry is still added.
        DamageCase{"TitleLengthCut", kTwoThenGood + Bytes({0x01}), {{"A", "1"}, {"", ""}}},
        DamageCase{"CodeLengthMissing", kTwoThenGood + Field("B"), {{"A", "1"}, {"B", ""}}},
        DamageCase{"CodeLengthCut", kTwoThenGood + Field("B") + Bytes({0x01}), {{"A", "1"}, {"B", ""}}},
        // Fewer bytes than announced: the cut field is skipped like a cut length word.
        DamageCase{"TitleBytesCut", kTwoThenGood + Le16(5) + "Be", {{"A", "1"}, {"", ""}}},
        DamageCase{"CodeBytesCut", kTwoThenGood + Field("B") + Le16(3) + "12", {{"A", "1"}, {"B", ""}}},
        // A length beyond the 540-byte buffer is damage: the entry holding it is dropped.
        DamageCase{
            "TitleLength540", kTwoThenGood + Le16(540) + std::string(540, 'T') + Field("2"), {{"A", "1"}}},
        DamageCase{
            "CodeLength540", kTwoThenGood + Field("B") + Le16(540) + std::string(540, '2'), {{"A", "1"}}},
        DamageCase{"CodeLengthFFFF", kTwoThenGood + Field("B") + Le16(0xFFFF) + "2", {{"A", "1"}}},
        DamageCase{"TitleLength8000", kTwoThenGood + Le16(0x8000) + "x", {{"A", "1"}}}),
    [](const auto& info) { return info.param.name; });

TEST(BookFormat, ReadErrorKeepsTheEntriesReadAndGivesTheReadError)
{
    const std::string bytes =
        Le16(3) + Field("A") + Field("1") + Field("B") + Field("2") + Field("C") + Field("3");
    MemoryReader in(bytes, bytes.size() - 2, EIO); // fails inside the third entry
    CDtmfD book;
    EXPECT_EQ(book.ReadBook(in), BookError::kReadError);
    EXPECT_EQ(Entries(book), (Pairs{{"A", "1"}, {"B", "2"}, {"C", ""}}));
}

TEST(BookFormat, BytesAfterTheLastEntryMeanTheFileWasNotReadWhole)
{
    MemoryReader in(Le16(1) + Field("A") + Field("1") + "trailing");
    CDtmfD book;
    EXPECT_EQ(book.ReadBook(in), BookError::kOpenFailed);
    EXPECT_EQ(Entries(book), (Pairs{{"A", "1"}}));
}

// Merging a book into a full one stops at the limit with its own message; adding is refused.
TEST(BookFormat, AFullBookTakesNoMoreEntries)
{
    CDtmfD book;
    for (int i = 0; i < CDtmfD::kMaxEntriesStored - 1; ++i)
        ASSERT_TRUE(book.AddEntry(Entry("t", "1")));
    MemoryReader in(Le16(2) + Field("A") + Field("1") + Field("B") + Field("2"));
    EXPECT_EQ(book.ReadBook(in), BookError::kBookFull);
    EXPECT_EQ(book.GetList().size(), static_cast<std::size_t>(CDtmfD::kMaxEntriesStored));
    EXPECT_EQ(book.GetList().back().m_strTitle, "A");
    EXPECT_TRUE(book.IsFull());
    EXPECT_FALSE(book.AddEntry(Entry("C", "3")));
    EXPECT_EQ(book.GetList().size(), static_cast<std::size_t>(CDtmfD::kMaxEntriesStored));
    EXPECT_EQ(MakeBookResult(BookError::kBookFull, "x").m_strMessage,
              "番号帳に登録できる項目は32767件までです。これ以上は登録できません。");

    test::MemoryWriter out;
    ASSERT_EQ(book.WriteBook(out), BookError::kNone);
    EXPECT_EQ(out.Bytes().substr(0, 2), Bytes({0xFF, 0x7F}));
}

struct UnwritableCase {
    const char* name;
    std::size_t titleBytes;
    std::size_t codeBytes;
};

class BookUnwritable : public ::testing::TestWithParam<UnwritableCase> {};

// The loader takes at most 539 bytes a string; a longer one is refused before anything is
// written, rather than saving a file that cannot be read back.
TEST_P(BookUnwritable, StringsAboveTheLoadLimitAreRefusedWholesale)
{
    CDtmfD book;
    book.AddEntry(Entry("A", "1"));
    book.AddEntry(Entry(std::string(GetParam().titleBytes, 'T'), std::string(GetParam().codeBytes, '1')));
    test::MemoryWriter out;
    EXPECT_EQ(book.WriteBook(out), BookError::kSaveFailed);
    EXPECT_EQ(out.Bytes(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, BookUnwritable,
                         ::testing::Values(UnwritableCase{"Title540", 540, 1},
                                           UnwritableCase{"Code540", 1, 540},
                                           UnwritableCase{"Code65536", 1, 65536}),
                         [](const auto& info) { return info.param.name; });

struct WriteFailCase {
    const char* name;
    int err;
    BookError error;
};

class BookWriteFailure : public ::testing::TestWithParam<WriteFailCase> {};

// A device failing after every possible number of bytes: WriteBook always notices.
TEST_P(BookWriteFailure, ReportsTheDeviceErrorWhereverItStrikes)
{
    CDtmfD book;
    book.AddEntry(Entry("A", "123"));
    book.AddEntry(Entry("Beta", "4"));
    const std::size_t size = test::BookBytes(book).size();
    for (std::size_t limit = 0; limit < size; ++limit) {
        test::FailWriter out(limit, GetParam().err);
        EXPECT_EQ(book.WriteBook(out), GetParam().error) << "after " << limit << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BookWriteFailure,
                         ::testing::Values(WriteFailCase{"DiskFull", ENOSPC, BookError::kDiskFull},
                                           WriteFailCase{"Quota", EDQUOT, BookError::kDiskFull},
                                           WriteFailCase{"HardwareError", EIO, BookError::kWriteError},
                                           WriteFailCase{"AccessDenied", EACCES, BookError::kDirectoryDenied}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace sorvel
