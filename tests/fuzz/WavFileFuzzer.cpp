// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the WAV file readers. Besides crashes and sanitizer reports it
// checks that a file LoadWave accepts is written back and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/MemFile.h"
#include "sound/CWaveIO.h"
#include "sound/VoiceRecord.h"

using sorvel::fuzz::Check;
using sorvel::fuzz::MemFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const MemFile input;
    static const MemFile output;
    input.Fill(data, size);

    sorvel::CWaveIO header;
    const int commentCode = header.LoadComment(input.path);
    Check(commentCode >= sorvel::kLoadOk && commentCode <= sorvel::kLoadNotPcmWave && !header.HasSamples());
    Check(sorvel::IsVoiceRecord(input.path) ==
          (commentCode == sorvel::kLoadOk && sorvel::HasVoiceRecordSignature(header.m_comment)));

    sorvel::CWaveIO wave;
    const int code = wave.LoadWave(input.path);
    Check(code >= sorvel::kLoadOk && code <= sorvel::kLoadShortRead);
    if (code != sorvel::kLoadOk) {
        Check(!wave.HasSamples());
        return 0;
    }
    Check(wave.ByteLength() <= size);

    // Saved and loaded again: the same format, samples and (cut) comment.
    output.Fill(nullptr, 0);
    Check(wave.SaveWave(output.path));
    sorvel::CWaveIO back;
    Check(back.LoadWave(output.path) == sorvel::kLoadOk);
    Check(std::memcmp(&back.Format(), &wave.Format(), sizeof(sorvel::WaveFormat)) == 0);
    Check(back.ByteLength() == wave.ByteLength() && back.FrameCount() == wave.FrameCount());
    Check(wave.ByteLength() == 0 || std::memcmp(back.Bytes(), wave.Bytes(), wave.ByteLength()) == 0);
    Check(back.m_comment == wave.m_comment.substr(0, 129));
    return 0;
}
