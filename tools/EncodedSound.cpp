// SPDX-License-Identifier: GPL-3.0-or-later
#include "EncodedSound.h"

#include <sndfile.h>
#include <soxr.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "shell/Settings.h"

namespace sorvel::tools {

namespace {

// A file in memory for libsndfile, which seeks back to fill in sizes.
struct MemoryFile {
    std::string bytes;
    // The next byte to read or write. Seek may put it past the end of bytes; Read and Write both
    // allow for that.
    sf_count_t at = 0;
};

sf_count_t Length(void* user)
{
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

// Returns the new position, or -1 for one before the start, in which case the old position stays.
// A whence that is neither SEEK_SET nor SEEK_CUR counts from the end.
sf_count_t Seek(sf_count_t offset, int whence, void* user)
{
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->at : Length(user);
    if (base + offset < 0)
        return -1;
    f->at = base + offset;
    return f->at;
}

sf_count_t Read(void* out, sf_count_t count, void* user)
{
    auto* f = static_cast<MemoryFile*>(user);
    // Held at zero when the position lies past the end, so that the copy length cannot become
    // negative. With 100 bytes and the position at 90, a request for 64 gives 10.
    const sf_count_t left = std::max<sf_count_t>(0, Length(user) - f->at);
    const sf_count_t n = std::min(count, left);
    std::memcpy(out, f->bytes.data() + f->at, static_cast<std::size_t>(n));
    f->at += n;
    return n;
}

sf_count_t Write(const void* in, sf_count_t count, void* user)
{
    auto* f = static_cast<MemoryFile*>(user);
    const auto end = static_cast<std::size_t>(f->at + count);
    // Grows but never shrinks: rewriting 4 bytes at position 4 of a 100-byte file leaves its size
    // at 100, which is how a header is filled in afterwards. Writing 10 bytes at position 120
    // makes it 130, with zeros in the gap.
    if (end > f->bytes.size())
        f->bytes.resize(end);
    std::memcpy(f->bytes.data() + f->at, in, static_cast<std::size_t>(count));
    f->at += count;
    return count;
}

sf_count_t Tell(void* user)
{
    return static_cast<MemoryFile*>(user)->at;
}

std::string Extension(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    // A dot counts only in the last part of the path and with something after it: "a.b/out" and
    // "out." have no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == name.size())
        return {};
    std::string ext = name.substr(dot + 1);
    // Lower case makes "OUT.FLAC" the same as "out.flac". The cast to unsigned char is needed
    // because tolower is undefined for negative values, which bytes above 127 can be.
    for (char& ch : ext)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return ext;
}

} // namespace

std::optional<SoundFileKind> KindForName(const std::string& name)
{
    const std::string ext = Extension(name);
    if (ext == "flac")
        return SoundFileKind::kFlac;
    if (ext == "ogg" || ext == "oga")
        return SoundFileKind::kOgg;
    // Names of other sound formats would get a file that is not what they say.
    constexpr const char* kOthers[] = {"mp3", "opus", "aif", "aiff", "au", "snd", "w64", "caf", "m4a", "aac", "wma"};
    if (std::find(std::begin(kOthers), std::end(kOthers), ext) != std::end(kOthers))
        return std::nullopt;
    return SoundFileKind::kWav;
}

bool ProgramWavBytes(CWaveIO& wave, std::string& bytes, std::string& reason)
{
    // The program's writer wants a file name: a file that lives in memory only.
    const int fd = ::memfd_create("sorvel-encode", MFD_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    // The path under /proc leads to the memory file only while fd is open, so the descriptor is
    // closed after the bytes have been read back.
    const bool saved = wave.SaveWave("/proc/self/fd/" + std::to_string(fd));
    // Cleared even when saving failed, so that the caller's string holds nothing old.
    bytes.clear();
    if (saved) {
        ::lseek(fd, 0, SEEK_SET);
        char buffer[65536];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!saved)
        reason = "the sound could not be written";
    return saved;
}

bool SoundFileBytes(const std::vector<int16_t>& samples, uint32_t rate, SoundFileKind kind, std::string& bytes,
                    std::string& reason)
{
    // Starts zeroed; for writing, libsndfile needs the rate, the channels and the format from the
    // caller.
    SF_INFO info{};
    info.samplerate = static_cast<int>(rate);
    info.channels = 1;
    info.format = kind == SoundFileKind::kFlac  ? SF_FORMAT_FLAC | SF_FORMAT_PCM_16
                  : kind == SoundFileKind::kOgg ? SF_FORMAT_OGG | SF_FORMAT_VORBIS
                                                : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // The order is fixed by libsndfile: length, seek, read, write, tell.
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    // Has to outlive the sf handle, as sf_close still writes through it.
    MemoryFile file;
    SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!sf) {
        // There is no handle after a failed open, and a null one asks libsndfile for the error of
        // that open.
        reason = sf_strerror(nullptr);
        return false;
    }
    const auto count = static_cast<sf_count_t>(samples.size());
    // Counts single samples, which equal frames here because there is one channel.
    const bool written = sf_write_short(sf, samples.data(), count) == count;
    // Fetched before sf_close, which frees the handle the message is asked from.
    if (!written)
        reason = sf_strerror(sf);
    // Closing writes what the encoder still holds and completes the header, so the bytes are taken
    // only afterwards. If the write had failed already, its reason is kept.
    if (sf_close(sf) != 0 && written) {
        reason = "the encoder could not finish the file";
        return false;
    }
    bytes = std::move(file.bytes);
    return written;
}

bool ResampleFrom11025(const int16_t* samples, std::size_t count, uint32_t rate, std::vector<int16_t>& out,
                       std::string& reason)
{
    const double ratio = static_cast<double>(rate) / kSampleRate;
    // Room for the expected length rounded up, plus one: 11025 samples to 22050 Hz gives 22050 +
    // 1.
    out.assign(static_cast<std::size_t>(std::ceil(static_cast<double>(count) * ratio)) + 1, 0);
    const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    std::size_t done = 0;
    // Converts everything in one call, with one channel. The count of consumed input is not asked
    // for, hence the first nullptr; done receives the number of samples produced.
    const soxr_error_t error = soxr_oneshot(kSampleRate, rate, 1, samples, count, nullptr, out.data(), out.size(),
                                            &done, &io, &quality, nullptr);
    // A soxr error is a text, null on success, so it can be appended to the reason directly.
    if (error) {
        reason = std::string("cannot resample: ") + error;
        return false;
    }
    // Cuts off the zeros of the spare room, which would otherwise be encoded as extra silence.
    out.resize(done);
    return true;
}

} // namespace sorvel::tools
