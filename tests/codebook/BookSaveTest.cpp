// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the book: the file is replaced whole or not at all, and failures give their texts.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "codebook/BookTestSupport.h"
#include "codebook/CDtmfD.h"
#include "shell/ScratchDir.h"

namespace sorvel {
namespace {

using test::Entry;
using Names = std::vector<std::string>;

// Saves a 40-entry book over an older one-entry file and then looks at three things: the
// BookResult, the bytes at the path and the names left in the directory. To make a save fail
// midway, tests pass OnSaveDocument a callback that wraps its ByteWriter in a FailWriter, which
// hands on a set number of bytes and then reports an errno. Targets that cannot be saved to at all
// have their own table and a directory of their own.
const std::string kDiskFull = "出力先のﾃﾞｨｽｸ ﾄﾞﾗｲﾌﾞがいっぱいです。";

class BookSave : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The previous good file: one entry.
        CDtmfD old;
        old.AddEntry(Entry("old", "0"));
        oldBytes = test::BookBytes(old);
        ScratchDir::Write(path, oldBytes);
        // A book larger than the 512-byte write buffer, so failures strike on the disk too.
        for (int i = 0; i < 40; ++i)
            book.AddEntry(Entry("entry " + std::to_string(i), std::string(20, '1')));
    }

    ScratchDir dir;
    // Built from dir, so it has to stay declared after it: members are initialised in the order of
    // declaration.
    const std::string path = dir / "dtmflst.dt";
    // Exact image of the file before the save; the failure tests compare against it to prove that
    // nothing was touched.
    std::string oldBytes;
    CDtmfD book;
};

TEST_F(BookSave, ReplacesTheFileWithTheWholeBook)
{
    const BookResult result = book.OnSaveDocument(path);
    ASSERT_TRUE(result.Ok()) << result.m_strMessage;
    EXPECT_EQ(result.m_strMessage, "");
    // BookBytes runs WriteBook into memory, so this shows that every byte of the book reached the
    // disk, not that the format itself is right.
    EXPECT_EQ(ScratchDir::Read(path), test::BookBytes(book));
    EXPECT_EQ(dir.Names(), Names{"dtmflst.dt"});
}

TEST_F(BookSave, NewFileIsWrittenBesideTheOldOneWhichStaysUntouchedMeanwhile)
{
    Names seen;
    std::string oldSeen;
    const BookResult result = book.OnSaveDocument(path, [&](ByteWriter& file) {
        seen = dir.Names();
        oldSeen = ScratchDir::Read(path);
        // With the limit npos this FailWriter cannot run out and merely passes bytes on. The
        // callback is used here for its timing: it runs during the save, before the writer it
        // returns has taken a byte.
        return std::make_unique<test::FailWriter>(std::string::npos, 0, &file);
    });
    ASSERT_TRUE(result.Ok());
    // Only the number of names is checked, the old file plus the new one, so the temporary file's
    // name stays free to change.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(oldSeen, oldBytes);
    EXPECT_EQ(ScratchDir::Read(path), test::BookBytes(book));
}

struct DeviceFailCase {
    const char* name;
    int err;
    BookError error;
};

// BookSave already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class BookSaveDeviceFailure : public BookSave, public ::testing::WithParamInterface<DeviceFailCase> {};

// The device fails after N bytes, before, at and after the 512-byte buffer's edges.
TEST_P(BookSaveDeviceFailure, LeavesThePreviousFileByteForByteAndNoTempFile)
{
    const std::size_t size = test::BookBytes(book).size();
    // Each limit below must be smaller than the book, or the device would not fail and the save
    // would succeed. Codes take 40 x 20 = 800 bytes and titles 10 x 7 + 30 x 8 = 310, which makes
    // 1110 before any length words.
    ASSERT_GT(size, 1100u);
    // Limit 0 fails on the first byte, and size - 1 loses just the last one, which catches a save
    // that ignores the result of its final write. All rounds share one path, so each relies on the
    // round before having kept the old file.
    for (const std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{511}, std::size_t{512},
                                    std::size_t{513}, std::size_t{1024}, size - 1}) {
        const BookResult result = book.OnSaveDocument(path, [&](ByteWriter& file) {
            return std::make_unique<test::FailWriter>(limit, GetParam().err, &file);
        });
        EXPECT_EQ(result.m_error, GetParam().error) << "after " << limit << " bytes";
        EXPECT_EQ(result.m_strMessage, MakeBookResult(GetParam().error, path).m_strMessage);
        EXPECT_EQ(ScratchDir::Read(path), oldBytes) << "after " << limit << " bytes";
        EXPECT_EQ(dir.Names(), Names{"dtmflst.dt"}) << "after " << limit << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BookSaveDeviceFailure,
                         ::testing::Values(DeviceFailCase{"DiskFull", ENOSPC, BookError::kDiskFull},
                                           DeviceFailCase{"HardwareError", EIO, BookError::kWriteError},
                                           DeviceFailCase{"AccessDenied", EACCES, BookError::kDirectoryDenied}),
                         [](const auto& info) { return info.param.name; });

TEST_F(BookSave, DiskFullTextCarriesNoPath)
{
    const BookResult result = book.OnSaveDocument(
        path, [](ByteWriter& file) { return std::make_unique<test::FailWriter>(100, ENOSPC, &file); });
    EXPECT_EQ(result.m_strMessage, kDiskFull);
}

TEST_F(BookSave, BookTheFormatCannotHoldKeepsTheOldFile)
{
    // The long title is stored last, so it is met after 40 good entries. Being refused that late
    // must still leave the old file whole and no temporary file behind.
    book.AddEntry(Entry(std::string(540, 'T'), "1"));
    const BookResult result = book.OnSaveDocument(path);
    EXPECT_EQ(result.m_error, BookError::kSaveFailed);
    EXPECT_EQ(result.m_strMessage, "ﾄﾞｷｭﾒﾝﾄの保存に失敗しました。");
    EXPECT_EQ(ScratchDir::Read(path), oldBytes);
    EXPECT_EQ(dir.Names(), Names{"dtmflst.dt"});
}

struct TargetCase {
    const char* name;
    std::string (*make)(const ScratchDir& dir); // returns the path to save to
    BookError error;
};

class BookSaveTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(BookSaveTarget, RefusedTargetsGiveTheirTextAndLeaveNothingBehind)
{
    ScratchDir dir;
    const std::string target = GetParam().make(dir);
    // Taken after make has run, so that a file, directory or fifo it put there counts as present
    // before the save.
    const Names before = dir.Names();
    CDtmfD book;
    book.AddEntry(Entry("A", "1"));
    const BookResult result = book.OnSaveDocument(target);
    EXPECT_EQ(result.m_error, GetParam().error);
    EXPECT_EQ(result.m_strMessage, MakeBookResult(GetParam().error, target).m_strMessage);
    EXPECT_EQ(dir.Names(), before);
}

// The first two rows reach kNotFound by different ways: a missing directory gives ENOENT, a plain
// file used as a directory gives ENOTDIR. The 300-byte name exceeds the 255 bytes that common file
// systems allow for one name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BookSaveTarget,
    ::testing::Values(TargetCase{"MissingDirectory", [](const ScratchDir& d) { return d / "no/dtmflst.dt"; },
                                 BookError::kNotFound},
                      TargetCase{"UnderAFile",
                                 [](const ScratchDir& d) {
                                     ScratchDir::Write(d / "file", "x");
                                     return d / "file/dtmflst.dt";
                                 },
                                 BookError::kNotFound},
                      TargetCase{"Directory",
                                 [](const ScratchDir& d) {
                                     std::filesystem::create_directory(d / "dtmflst.dt");
                                     return d / "dtmflst.dt";
                                 },
                                 BookError::kWriteDenied},
                      TargetCase{"Fifo",
                                 [](const ScratchDir& d) {
                                     // Opening a fifo for writing normally waits for a reader, so
                                     // a save that simply opened its target could hang here
                                     // instead of returning.
                                     const std::string p = d / "fifo";
                                     ::mkfifo(p.c_str(), 0600);
                                     return p;
                                 },
                                 BookError::kBadFileName},
                      TargetCase{"EmptyName", [](const ScratchDir&) { return std::string(); },
                                 BookError::kBadFileName},
                      TargetCase{"TrailingSlash", [](const ScratchDir& d) { return d / "dtmflst.dt/"; },
                                 BookError::kBadFileName},
                      TargetCase{"NameTooLong", [](const ScratchDir& d) { return d / std::string(300, 'n'); },
                                 BookError::kBadFileName}),
    [](const auto& info) { return info.param.name; });

TEST_F(BookSave, KeepsTheOldFilesPermissions)
{
    // The save puts a new file in place of the old one, so the mode has to be carried over. 0640
    // differs from the 0644 a new file gets under the common umask 022.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(book.OnSaveDocument(path).Ok());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file-type bits and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(BookSave, SymbolicLinkKeepsPointingAtTheSavedFile)
{
    const std::string link = dir / "link.dt";
    // The link's target is relative to the link's own directory. Renaming the new file onto the
    // link would turn it into a plain file and leave dtmflst.dt old, hence the checks on both
    // names.
    std::filesystem::create_symlink("dtmflst.dt", link);
    ASSERT_TRUE(book.OnSaveDocument(link).Ok());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ScratchDir::Read(path), test::BookBytes(book));
}

TEST_F(BookSave, RelativeNameLandsInTheCurrentDirectory)
{
    ScratchDir other;
    // Declared after other, so it is destroyed first and the process has left the directory before
    // other's destructor runs.
    test::CurrentDir here(other.Path());
    ASSERT_TRUE(book.OnSaveDocument(CDtmfD::kBookFileName).Ok());
    EXPECT_EQ(ScratchDir::Read(other / "dtmflst.dt"), test::BookBytes(book));
    EXPECT_EQ(other.Names(), Names{"dtmflst.dt"});
}

TEST_F(BookSave, GoodSaveClearsTheModifiedMarkOfAFailedLoad)
{
    const std::string cut = dir / "cut.dt";
    // Two bytes holding 2 and nothing after them, so the load runs out of data where the first
    // field should start.
    ScratchDir::Write(cut, test::Le16(2));
    ASSERT_FALSE(book.OnOpenDocument(cut).Ok());
    ASSERT_TRUE(book.IsModified());
    ASSERT_TRUE(book.OnSaveDocument(path).Ok());
    EXPECT_FALSE(book.IsModified());
}

} // namespace
} // namespace sorvel
