// SPDX-License-Identifier: GPL-3.0-or-later
#include "codebook/BookResult.h"

#include <string_view>

namespace sorvel {

namespace {

// Turns an error value into the text shown for it: Template picks a fixed message, and
// MakeBookResult copies it byte by byte, putting the path where %1 stands. Texts without %1, such
// as the one for kDiskFull, leave the path out.
constexpr char kBookFullText[] = "番号帳に登録できる項目は32767件までです。これ以上は登録できません。";

// The message texts, with %1 standing for the path.
const char* Template(BookError error)
{
    // There is no default case, so a compiler can warn when a new BookError has no text.
    switch (error) {
    case BookError::kNone: return "";
    case BookError::kNotFound:
        return "%1\nこのﾌｧｲﾙが見つかりません。\n正しいﾃﾞｨﾚｸﾄﾘとﾌｧｲﾙ名を確認して入力してください。";
    case BookError::kReadDenied: return "%1 から読み込めません。他のｱﾌﾟﾘｹｰｼｮﾝによって開かれています。";
    case BookError::kWriteDenied: return "%1 に書き込めません。他のｱﾌﾟﾘｹｰｼｮﾝによって開かれています。";
    case BookError::kReadForbidden: return "%1 から読み込めません。このﾌｧｲﾙを読む権限がありません。";
    case BookError::kDirectoryDenied:
        return "%1 に書き込めません。このﾃﾞｨﾚｸﾄﾘへの書き込みが許可されていません。";
    case BookError::kReadOnlyDisk: return "%1 に書き込めません。読み取り専用のﾃﾞｨｽｸです。";
    case BookError::kDiskFull: return "出力先のﾃﾞｨｽｸ ﾄﾞﾗｲﾌﾞがいっぱいです。";
    case BookError::kReadError: return "%1 から読み込み中に予期しないエラーが発生しました。";
    case BookError::kWriteError: return "%1 へ書き込み中に予期しないエラーが発生しました。";
    case BookError::kOpenFailed: return "ﾄﾞｷｭﾒﾝﾄのｵｰﾌﾟﾝに失敗しました。";
    case BookError::kSaveFailed: return "ﾄﾞｷｭﾒﾝﾄの保存に失敗しました。";
    case BookError::kBadFileName: return "無効なﾌｧｲﾙ名です。";
    case BookError::kBookFull: return kBookFullText;
    }
    return "";
}

} // namespace

BookResult MakeBookResult(BookError error, const std::string& path)
{
    const std::string_view text = Template(error);
    BookResult result{error, {}, {}};
    // Only the template is searched, so a path holding "%1" is inserted as it is.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Going by bytes is enough in UTF-8: the bytes of a multi-byte character are all 0x80 or
        // above, so none matches the percent sign.
        if (text.compare(i, 2, "%1") == 0) {
            result.m_strMessage += path;
            ++i;
        } else {
            result.m_strMessage += text[i];
        }
    }
    return result;
}

} // namespace sorvel
