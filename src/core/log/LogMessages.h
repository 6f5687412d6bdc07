// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts of the reception log and the voice records, as CP932 bytes.

namespace sorvel {

inline constexpr char kMsgDeleteFailed[] = // ファイル削除失敗
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x8d\xed\x8f\x9c\x8e\xb8\x94\x73";

// Sorvelintaka 受信記録  %02d/%02d/%02d %02d:%02d ｺｰﾄﾞ:%s (%s)
inline constexpr char kVoiceCommentFormat[] =
    "Sorvelintaka \x8e\xf3\x90\x4d\x8b\x4c\x98\x5e  %02d/%02d/%02d %02d:%02d \xba\xb0\xc4\xde:%s (%s)";

} // namespace sorvel
