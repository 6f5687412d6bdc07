// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The header of a WAV file arriving as a stream (a pipe from sox, ffmpeg, arecord, rtl_fm...):
// read forward only, up to the first byte of the "data" chunk. Writers that cannot seek back
// leave the sizes at 0 or 0xFFFFFFFF, so such a data size means "until the stream ends"; every
// other size is a claim the stream may not keep. Nothing read here is held beyond a fixed
// buffer, whatever the sizes say.

#include <cstdint>
#include <optional>
#include <string>

#include "ByteInput.h"
#include "SampleEncoding.h"
#include "sound/WaveFormat.h"

namespace sorvel::tools {

struct StreamWaveHeader {
    // Channels, rate and the bits of one sample as the stream holds them; the tag is the PCM one.
    WaveFormat format;
    SampleEncoding encoding = SampleEncoding::kPcm;
    std::optional<uint64_t> dataBytes; // none: until the end of the stream
};

// Reads a RIFF, RF64 or Wave64 header with integer PCM, float, mu-law or A-law samples, plain
// or extensible. False with a reason in plain English when the stream holds something else or
// ends first.
bool ReadStreamWaveHeader(ByteInput& in, StreamWaveHeader& header, std::string& reason);

} // namespace sorvel::tools
