// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/RiffReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "shell/LittleEndian.h"

namespace sorvel {

namespace {

// Walks the chunks of a RIFF file without trusting their declared sizes beyond the real end of the
// file. The order of calls is Open, FindWave, FindChunk, then Read. m_pos is the next header to
// examine and moves only forward, up to m_rangeEnd, so chunks must be asked for in file order; a
// new FindWave starts over from the beginning.
constexpr std::size_t kHeaderBytes = 8; // four-character id, 32-bit size
constexpr std::size_t kFormTypeBytes = 4;

// Offset of the chunk header that follows a chunk, pad byte included.
uint64_t NextChunk(uint64_t data, uint32_t size)
{
    // Data at offset 20 with size 5 puts the next header at 26. The 64-bit sum cannot wrap for a
    // 32-bit size read within a file.
    return data + size + (size & 1u);
}

} // namespace

RiffReader::~RiffReader()
{
    Close();
}

bool RiffReader::Open(const std::string& path)
{
    Close();
    // Non-blocking, so that a FIFO named as a wave file is refused instead of waiting for a
    // writer; only a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return false;
    }
    // Once fdopen succeeds the descriptor belongs to the FILE, and fclose in Close releases both;
    // until then each failure has to close it here.
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return false;
    }
    m_file = file;
    m_fileSize = static_cast<uint64_t>(st.st_size);
    return true;
}

void RiffReader::Close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_fileSize = 0;
    m_bInWave = false;
    m_rangeEnd = 0;
    m_pos = 0;
    m_bInChunk = false;
}

bool RiffReader::ReadAt(uint64_t offset, void* buffer, std::size_t n)
{
    // Written as a subtraction after the offset check, so that a large n cannot overflow a sum. A
    // read is all or nothing.
    if (!m_file || offset > m_fileSize || n > m_fileSize - offset)
        return false;
    if (fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0)
        return false;
    return std::fread(buffer, 1, n, m_file) == n;
}

bool RiffReader::FindWave()
{
    m_bInWave = false;
    m_bInChunk = false;
    uint64_t pos = 0;
    // The first comparison guards the subtraction: a declared size can carry pos past the end,
    // where the unsigned difference would wrap.
    while (m_file && pos <= m_fileSize && m_fileSize - pos >= kHeaderBytes) {
        unsigned char header[kHeaderBytes];
        if (!ReadAt(pos, header, sizeof header))
            return false;
        const uint32_t size = Le32(header + 4);
        const uint64_t data = pos + kHeaderBytes;
        // A truncated file is still accepted, with the range ending where the file does.
        const uint64_t end = std::min<uint64_t>(data + size, m_fileSize);
        unsigned char form[kFormTypeBytes];
        if (std::memcmp(header, "RIFF", 4) == 0 && end - data >= kFormTypeBytes &&
            ReadAt(data, form, sizeof form) && std::memcmp(form, "WAVE", 4) == 0) {
            m_bInWave = true;
            m_rangeEnd = end;
            m_pos = data + kFormTypeBytes;
            return true;
        }
        // Any other top-level chunk is stepped over, including a RIFF of another form type.
        pos = NextChunk(data, size);
    }
    return false;
}

bool RiffReader::FindChunk(std::string_view id)
{
    // Leaves the current chunk first, so asking for the same id again finds the next one.
    Leave();
    if (!m_bInWave || id.size() != 4)
        return false;
    while (m_pos <= m_rangeEnd && m_rangeEnd - m_pos >= kHeaderBytes) {
        unsigned char header[kHeaderBytes];
        if (!ReadAt(m_pos, header, sizeof header))
            break;
        const uint32_t size = Le32(header + 4);
        const uint64_t data = m_pos + kHeaderBytes;
        if (std::memcmp(header, id.data(), 4) == 0) {
            m_bInChunk = true;
            m_chunkData = data;
            m_chunkSize = size;
            // With 1000 bytes declared and 600 left in the range, 600 can be read; m_chunkSize
            // keeps the 1000 for finding the next header.
            m_chunkAvailable = static_cast<uint32_t>(std::min<uint64_t>(size, m_rangeEnd - data));
            m_readPos = 0;
            return true;
        }
        m_pos = NextChunk(data, size);
    }
    // A failed search uses up the range: later searches fail too until FindWave is called again.
    m_pos = m_rangeEnd;
    return false;
}

void RiffReader::Leave()
{
    if (!m_bInChunk)
        return;
    // Computed from the chunk's start, so it does not matter how much of it was read.
    m_pos = NextChunk(m_chunkData, m_chunkSize);
    m_bInChunk = false;
}

// Continues where the previous Read ended and returns fewer bytes than asked for near the chunk's
// end, then 0.
uint32_t RiffReader::Read(void* buffer, uint32_t n)
{
    if (!m_bInChunk)
        return 0;
    const uint32_t want = std::min(n, m_chunkAvailable - m_readPos);
    if (want == 0 || fseeko(m_file, static_cast<off_t>(m_chunkData + m_readPos), SEEK_SET) != 0)
        return 0;
    const auto got = static_cast<uint32_t>(std::fread(buffer, 1, want, m_file));
    m_readPos += got;
    return got;
}

} // namespace sorvel
