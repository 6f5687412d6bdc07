// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a voice-record file of this program is recognised: a PCM WAVE file whose comment
// begins with the signature.

#include <string>
#include <string_view>

namespace sorvel {

// The first 11 bytes of every voice record's comment.
inline constexpr std::string_view kVoiceRecordSignature = "Sorvelintak";

// The comment is not empty and its first 11 bytes are the signature.
bool HasVoiceRecordSignature(std::string_view comment);

// LoadComment reads the file (code 0) and its comment has the signature.
bool IsVoiceRecord(const std::string& fileName);

} // namespace sorvel
