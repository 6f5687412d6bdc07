// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which reader takes an input: standard input and what is no regular file (a named pipe, a
// process substitution such as <(rtl_fm ...)) are read as streams, like raw samples; a RIFF
// WAVE file that is PCM, or broken, goes to the program's own reader and its reasons; every
// other file to libsndfile.

#include <cstdint>
#include <optional>
#include <string>

namespace sorvel::tools {

struct InputRoute {
    enum class Reader { Stream, OwnWave, Sndfile } reader = Reader::Stream;
    int fd = -1;                     // a stream's descriptor, opened here unless it is standard input
    bool ownsFd = false;             // the stream's reader closes it
    std::optional<uint16_t> waveTag; // the format tag of a RIFF WAVE file that is not PCM
    bool cutShort = false;           // such a file's data chunk claims more than the file holds
};

// False with a one-line reason when the input cannot be opened or is a directory.
bool RouteInput(const std::string& path, uint32_t rawRate, InputRoute& route, std::string& error);

} // namespace sorvel::tools
