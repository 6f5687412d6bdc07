// SPDX-License-Identifier: GPL-3.0-or-later
// A "dtmflst.dt" that cannot be read whole, through a start and an exit of the program: the
// file as found is kept beside it byte for byte, the message says so and where, and the
// shutdown writes what was read.
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "AppRun.h"
#include "codebook/BookTestSupport.h"
#include "form/CDtmfV.h"

namespace sorvel::test {
namespace {

const QString kOpenFailed = QStringLiteral("ﾄﾞｷｭﾒﾝﾄのｵｰﾌﾟﾝに失敗しました。");

std::string Entries(int count, int from = 0)
{
    std::string bytes;
    for (int i = from; i < from + count; ++i)
        bytes += Field("Title" + std::to_string(i)) + Field(std::to_string(1000 + i));
    return bytes;
}

struct DamagedCase {
    const char* name;
    std::string (*make)();
    std::optional<int> entriesRead; // none: whatever the reader makes of the bytes
};

void PrintTo(const DamagedCase& c, std::ostream* os)
{
    *os << c.name;
}

// What the program reads of the bytes: the book the shutdown must write.
std::string ReadPart(const std::string& bytes, int* entries = nullptr)
{
    CDtmfD book;
    MemoryReader in(bytes);
    book.ReadBook(in);
    if (entries)
        *entries = static_cast<int>(book.GetList().size());
    return BookBytes(book);
}

class DamagedBook : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedBook, IsKeptAsFoundAndWhatWasReadIsSaved)
{
    const std::string found = GetParam().make();
    AppRun run;
    ScratchDir::Write(run.Book(), found);
    gui::CDtmfApp& app = run.Start();

    const std::filesystem::path kept = run.StartDir() / "dtmflst.dt.damaged";
    EXPECT_EQ(ScratchDir::Read(kept), found);
    int read = 0;
    const std::string readPart = ReadPart(found, &read);
    EXPECT_EQ(read, GetParam().entriesRead.value_or(read));
    EXPECT_EQ(app.View()->ListBox().GetCount(), read);
    ASSERT_EQ(run.Messages().Shown().size(), 1u);
    const QString text = run.Messages().Shown()[0].text;
    EXPECT_TRUE(text.startsWith(kOpenFailed)) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(kept.string()))) << text.toStdString();

    run.Exit();
    EXPECT_EQ(ScratchDir::Read(run.Book()), readPart);
    EXPECT_EQ(ScratchDir::Read(kept), found);
    EXPECT_EQ(run.Messages().Shown().size(), 1u); // the save itself went well
}

INSTANTIATE_TEST_SUITE_P(
    AppLifecycle, DamagedBook,
    ::testing::Values(
        // Entry 51 of 100 holds a title of 600 bytes: entries 51-99 lie behind it.
        DamagedCase{"FieldOf600BytesInTheMiddle",
                    [] {
                        return Le16(100) + Entries(50) + Field(std::string(600, 'T')) + Field("51") +
                               Entries(49, 51);
                    },
                    50},
        DamagedCase{"CountMinusOne", [] { return Le16(0xFFFF) + Entries(100); }, 0},
        // 100,000 entries: the 16-bit count wrapped to 34464, a negative number.
        DamagedCase{"CountWrapped", [] { return Le16(100000 & 0xFFFF) + Entries(100000); }, 0},
        DamagedCase{"RandomBytes",
                    [] {
                        std::mt19937 random(14);
                        std::string bytes(65536, '\0');
                        for (char& b : bytes)
                            b = static_cast<char>(random());
                        return bytes;
                    },
                    std::nullopt}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST(DamagedBookCopy, TakesTheNextNumberWhenTheNameIsTaken)
{
    AppRun run;
    const std::string found = Le16(0xFFFF) + Entries(3);
    ScratchDir::Write(run.Book(), found);
    ScratchDir::Write(run.StartDir() / "dtmflst.dt.damaged", "older");
    ScratchDir::Write(run.StartDir() / "dtmflst.dt.damaged.2", "oldest");
    run.Start();
    EXPECT_EQ(ScratchDir::Read(run.StartDir() / "dtmflst.dt.damaged"), "older");
    EXPECT_EQ(ScratchDir::Read(run.StartDir() / "dtmflst.dt.damaged.2"), "oldest");
    EXPECT_EQ(ScratchDir::Read(run.StartDir() / "dtmflst.dt.damaged.3"), found);
    ASSERT_EQ(run.Messages().Shown().size(), 1u);
    EXPECT_TRUE(run.Messages().Shown()[0].text.contains(QStringLiteral("dtmflst.dt.damaged.3")));
    run.Exit();
}

// A book read whole, and a missing one, leave no copy.
TEST(DamagedBookCopy, IsMadeOnlyForAFileNotReadWhole)
{
    for (const bool present : {true, false}) {
        AppRun run;
        if (present)
            ScratchDir::Write(run.Book(), Le16(2) + Entries(2));
        run.Start();
        run.Exit();
        EXPECT_FALSE(std::filesystem::exists(run.StartDir() / "dtmflst.dt.damaged")) << present;
    }
}

} // namespace
} // namespace sorvel::test
