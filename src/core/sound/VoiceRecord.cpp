// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/VoiceRecord.h"

#include "sound/CWaveIO.h"

namespace sorvel {

// Recognises a voice record by reading a WAVE file's format and comment, without its samples, and
// comparing how the comment begins.
bool HasVoiceRecordSignature(std::string_view comment)
{
    return comment.substr(0, kVoiceRecordSignature.size()) == kVoiceRecordSignature;
}

bool IsVoiceRecord(const std::string& fileName)
{
    CWaveIO wave;
    return wave.LoadComment(fileName) == kLoadOk && HasVoiceRecordSignature(wave.m_comment);
}

} // namespace sorvel
