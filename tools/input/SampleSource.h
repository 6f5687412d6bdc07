// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where decode and listen get their samples: a sound file or a stream, converted to the
// analysis format as it is read.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "SampleEncoding.h"

namespace sorvel::tools {

// Samples at 11025 Hz, mono, 16-bit, read piece by piece from a file or a stream.
class SampleSource {
  public:
    virtual ~SampleSource() = default;
    // Up to `max` samples into out; 0 at the end of the input; -1 on a read error (Error() says
    // why). A stream read interrupted by a signal (EINTR, a handler installed without
    // SA_RESTART) ends the input like its end, so SIGINT can stop a blocked read.
    virtual long Read(int16_t* out, std::size_t max) = 0;
    virtual const std::string& Error() const = 0;
    // Once the input has ended: what of it could not be read although the input went on as
    // far as it could (a file cut short), one line; empty when it was read whole.
    virtual std::string Warning() const { return {}; }
};

struct SourceOptions {
    uint32_t rawRate = 0; // --raw RATE: headerless samples; 0 = not raw
    // A file that is resampled is read, and converted, on threads of their own ahead of its
    // analysis (for cores to spare); other files and streams are read as they come.
    bool readAhead = false;
    RawFormat raw = {}; // what the headerless samples are
};

// path "-" reads standard input as a stream (WAV of unknown length, or raw). Null with a
// one-line reason in `error` when it cannot be opened or is not a supported sound file.
std::unique_ptr<SampleSource> OpenSampleSource(const std::string& path, const SourceOptions& options,
                                               std::string& error);

} // namespace sorvel::tools
