// SPDX-License-Identifier: GPL-3.0-or-later
// Which errno gives which situation, and the texts shown for them.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "codebook/BookResult.h"

namespace sorvel {
namespace {

// Runs two tables through the code that reports file failures. The first passes each errno to
// BookErrorFromErrno once per BookStep, because the same errno can mean something else when
// loading than when saving. The second passes each BookError to MakeBookResult and compares the
// whole message exactly. The two halves share no state; a new case is a new row, and its name
// field becomes part of the test's name, so it must be unique and a valid identifier part.
struct ErrnoCase {
    const char* name;
    int err;
    BookError load;
    BookError saveOpen;
    BookError saveWrite;
};

class BookErrno : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(BookErrno, MapsToTheSituationOfEachStep)
{
    const ErrnoCase& c = GetParam();
    EXPECT_EQ(BookErrorFromErrno(c.err, BookStep::kLoad), c.load);
    EXPECT_EQ(BookErrorFromErrno(c.err, BookStep::kSaveOpen), c.saveOpen);
    EXPECT_EQ(BookErrorFromErrno(c.err, BookStep::kSaveWrite), c.saveWrite);
}

using E = BookError;
// Just the last two rows, ENAMETOOLONG and EINVAL, tell kSaveOpen from kSaveWrite: they count as a
// bad file name while opening, but give the general kSaveFailed once writing. EISDIR shows the
// split between loading and saving, with kReadDenied for the load and kWriteDenied for both save
// steps.
INSTANTIATE_TEST_SUITE_P(
    Cases, BookErrno,
    ::testing::Values(ErrnoCase{"ENOENT", ENOENT, E::kNotFound, E::kNotFound, E::kNotFound},
                      ErrnoCase{"ENOTDIR", ENOTDIR, E::kNotFound, E::kNotFound, E::kNotFound},
                      ErrnoCase{"EACCES", EACCES, E::kReadForbidden, E::kDirectoryDenied, E::kDirectoryDenied},
                      ErrnoCase{"EPERM", EPERM, E::kReadForbidden, E::kDirectoryDenied, E::kDirectoryDenied},
                      ErrnoCase{"EROFS", EROFS, E::kReadForbidden, E::kReadOnlyDisk, E::kReadOnlyDisk},
                      ErrnoCase{"ETXTBSY", ETXTBSY, E::kReadDenied, E::kWriteDenied, E::kWriteDenied},
                      ErrnoCase{"EISDIR", EISDIR, E::kReadDenied, E::kWriteDenied, E::kWriteDenied},
                      ErrnoCase{"ENOSPC", ENOSPC, E::kDiskFull, E::kDiskFull, E::kDiskFull},
                      ErrnoCase{"EDQUOT", EDQUOT, E::kDiskFull, E::kDiskFull, E::kDiskFull},
                      ErrnoCase{"EIO", EIO, E::kReadError, E::kWriteError, E::kWriteError},
                      ErrnoCase{"EMFILE", EMFILE, E::kReadError, E::kWriteError, E::kWriteError},
                      ErrnoCase{"ENAMETOOLONG", ENAMETOOLONG, E::kOpenFailed, E::kBadFileName,
                                E::kSaveFailed},
                      ErrnoCase{"EINVAL", EINVAL, E::kOpenFailed, E::kBadFileName, E::kSaveFailed}),
    [](const auto& info) { return info.param.name; });

struct TextCase {
    const char* name;
    BookError error;
    std::string text; // for the path "C:dir/a b.dt"
};

class BookText : public ::testing::TestWithParam<TextCase> {};

TEST_P(BookText, PutsThePathInPlaceOfPercentOne)
{
    const BookResult result = MakeBookResult(GetParam().error, "C:dir/a b.dt");
    EXPECT_EQ(result.m_error, GetParam().error);
    EXPECT_EQ(result.m_strMessage, GetParam().text);
    EXPECT_EQ(result.Ok(), GetParam().error == BookError::kNone);
}

// Some texts, such as DiskFull and SaveFailed, leave the path out although one is passed in.
// Half-width and full-width kana are mixed and the comparison is exact, so normalising their width
// on one side only makes the row fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, BookText,
    ::testing::Values(
        TextCase{"None", E::kNone, ""},
        TextCase{
            "NotFound", E::kNotFound,
            "C:dir/a b.dt\nこのﾌｧｲﾙが見つかりません。\n正しいﾃﾞｨﾚｸﾄﾘとﾌｧｲﾙ名を確認して入力してください。"},
        TextCase{"ReadDenied", E::kReadDenied,
                 "C:dir/a b.dt から読み込めません。他のｱﾌﾟﾘｹｰｼｮﾝによって開かれています。"},
        TextCase{"WriteDenied", E::kWriteDenied,
                 "C:dir/a b.dt に書き込めません。他のｱﾌﾟﾘｹｰｼｮﾝによって開かれています。"},
        TextCase{"ReadForbidden", E::kReadForbidden, "C:dir/a b.dt から読み込めません。このﾌｧｲﾙを読む権限がありません。"},
        TextCase{"DirectoryDenied", E::kDirectoryDenied,
                 "C:dir/a b.dt に書き込めません。このﾃﾞｨﾚｸﾄﾘへの書き込みが許可されていません。"},
        TextCase{"ReadOnlyDisk", E::kReadOnlyDisk, "C:dir/a b.dt に書き込めません。読み取り専用のﾃﾞｨｽｸです。"},
        TextCase{"DiskFull", E::kDiskFull, "出力先のﾃﾞｨｽｸ ﾄﾞﾗｲﾌﾞがいっぱいです。"},
        TextCase{"ReadError", E::kReadError, "C:dir/a b.dt から読み込み中に予期しないエラーが発生しました。"},
        TextCase{"WriteError", E::kWriteError, "C:dir/a b.dt へ書き込み中に予期しないエラーが発生しました。"},
        TextCase{"OpenFailed", E::kOpenFailed, "ﾄﾞｷｭﾒﾝﾄのｵｰﾌﾟﾝに失敗しました。"},
        TextCase{"SaveFailed", E::kSaveFailed, "ﾄﾞｷｭﾒﾝﾄの保存に失敗しました。"},
        TextCase{"BadFileName", E::kBadFileName, "無効なﾌｧｲﾙ名です。"}),
    [](const auto& info) { return info.param.name; });

TEST(BookMessage, PathHoldingPercentOneIsInsertedAsItIs)
{
    // The path holds the placeholder twice and both must survive. Text just inserted must
    // therefore not be searched again, or each %1 in it would be replaced by the whole path once
    // more.
    EXPECT_EQ(MakeBookResult(BookError::kReadError, "%1%1.dt").m_strMessage,
              "%1%1.dt から読み込み中に予期しないエラーが発生しました。");
}

} // namespace
} // namespace sorvel
