// SPDX-License-Identifier: GPL-3.0-or-later
// The RIFF WAVE file operations of CWaveIO: "fmt ", "data" and the comment chunk "ZSTR".
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "sound/CWaveIO.h"
#include "sound/FormatChunk.h"
#include "shell/LittleEndian.h"
#include "sound/RiffReader.h"

namespace sorvel {

namespace {

constexpr uint32_t kCommentField = 130; // bytes of the "ZSTR" chunk: text, zero, filler
// Everything of a saved file after the RIFF header's 8 bytes except samples and pad byte:
// "WAVE", the "fmt " chunk (8 + 16), the "data" header (8), the "ZSTR" chunk (8 + 130).
constexpr uint32_t kSavedOverhead = 4 + 8 + kFormatRecordBytes + 8 + 8 + kCommentField;

// "ZSTR" after the current position: min(size, 130) bytes; the text up to the first zero
// when they all arrive, nothing when they do not. Without the chunk the comment stays.
void ReadCommentChunk(RiffReader& reader, std::string& comment)
{
    if (!reader.FindChunk("ZSTR"))
        return;
    const uint32_t want = std::min(reader.ChunkSize(), kCommentField);
    char field[kCommentField];
    if (reader.Read(field, want) != want) {
        comment.clear();
        return;
    }
    comment.assign(field, strnlen(field, want));
}

// Opens the file and reads its "fmt " chunk: kLoadOk, or why the file cannot be loaded.
int OpenPcmWave(RiffReader& reader, const std::string& fileName, WaveFormat& format)
{
    if (!reader.Open(fileName))
        return kLoadCannotOpen;
    if (!reader.FindWave() || !ReadFormatChunk(reader, format) || format.nBlockAlign == 0)
        return kLoadNotPcmWave;
    return kLoadOk;
}

} // namespace

bool CWaveIO::WriteWave(const std::function<bool(const void* data, std::size_t n)>& put)
{
    uint8_t comment[kCommentField] = {};
    std::memcpy(comment, m_comment.data(), std::min<std::size_t>(m_comment.size(), kCommentField - 1));

    if (!CanBeSaved())
        return false;
    const uint32_t bytes = m_dwBytes;
    const uint32_t pad = bytes & 1u;
    const uint8_t* samples = Lock();

    uint8_t head[44];
    std::memcpy(head, "RIFF", 4);
    PutLe32(head + 4, bytes + pad + kSavedOverhead);
    std::memcpy(head + 8, "WAVEfmt ", 8);
    PutLe32(head + 16, kFormatRecordBytes);
    const FormatBytes format = FormatToBytes(m_format);
    std::memcpy(head + 20, format.data(), format.size());
    std::memcpy(head + 36, "data", 4);
    PutLe32(head + 40, bytes);
    uint8_t tail[1 + 8];
    tail[0] = 0;
    std::memcpy(tail + 1, "ZSTR", 4);
    PutLe32(tail + 5, kCommentField);

    const auto putSome = [&put](const void* data, std::size_t n) { return n == 0 || put(data, n); };
    return putSome(head, sizeof head) && putSome(samples, bytes) && putSome(tail + 1 - pad, 8 + pad) &&
           putSome(comment, sizeof comment);
}

bool CWaveIO::CanBeSaved()
{
    const uint32_t pad = m_dwBytes & 1u;
    if (uint64_t{m_dwBytes} + pad + kSavedOverhead > std::numeric_limits<uint32_t>::max())
        return false;
    const uint8_t* samples = Lock();
    return m_bHasSamples && (samples || m_dwBytes == 0);
}

bool CWaveIO::SaveWave(const std::string& fileName)
{
    // Checked before the file is created, so that an existing file is not emptied for nothing.
    if (!CanBeSaved())
        return false;
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file)
        return false;
    bool ok = WriteWave([file](const void* data, std::size_t n) { return std::fwrite(data, 1, n, file) == n; });
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

int CWaveIO::SaveWaveAtomically(const std::string& fileName, AtomicFile::Existing existing)
{
    if (!CanBeSaved())
        return EINVAL;
    AtomicFile file;
    if (const AtomicFile::Step opened = file.Open(fileName, AtomicFile::Directories::kMustExist);
        opened != AtomicFile::Step::kNone)
        return file.Error() != 0 ? file.Error() : EINVAL;
    if (!WriteWave([&file](const void* data, std::size_t n) { return file.Write(data, n); }))
        return file.Error() != 0 ? file.Error() : EINVAL;
    if (file.Commit(existing) != AtomicFile::Step::kNone)
        return file.Error() != 0 ? file.Error() : EINVAL;
    return 0;
}

int CWaveIO::LoadWave(const std::string& fileName)
{
    Free();
    RiffReader reader;
    if (const int opened = OpenPcmWave(reader, fileName, m_format); opened != kLoadOk)
        return opened;
    if (!reader.FindChunk("data"))
        return kLoadNotPcmWave;
    const uint32_t size = reader.ChunkSize();
    const uint32_t frames = size / m_format.nBlockAlign;
    if (frames * m_format.nBlockAlign != size)
        return kLoadNotPcmWave;
    // A size the file cannot fill would come out short anyway: refuse before allocating it.
    if (reader.ChunkAvailable() < size)
        return kLoadShortRead;
    if (!Allocate(frames))
        return kLoadNoMemory;
    uint8_t* samples = Lock();
    if ((!samples && size != 0) || reader.Read(samples, size) != size) {
        Free();
        return kLoadShortRead;
    }
    Unlock();
    // Frames by channels and sample size; without channels (or bits) fall back to the
    // frames of the block alignment, which is what the buffer holds.
    const uint32_t frameBytes = uint32_t{m_format.nChannels} * (m_format.wBitsPerSample > 8 ? 2u : 1u);
    m_dwFrames = frameBytes != 0 ? size / frameBytes : frames;
    ReadCommentChunk(reader, m_comment);
    return kLoadOk;
}

int CWaveIO::LoadComment(const std::string& fileName)
{
    Free();
    RiffReader reader;
    const int opened = OpenPcmWave(reader, fileName, m_format);
    if (opened == kLoadOk)
        ReadCommentChunk(reader, m_comment);
    return opened;
}

} // namespace sorvel
