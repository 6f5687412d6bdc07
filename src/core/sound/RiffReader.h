// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Forward-only reader of the chunks of a RIFF WAVE file: find the "WAVE" form, find a named
// chunk after the current position, read from the current chunk, leave it.
//
// Sizes from the file are claims, not facts. The reader keeps a chunk's declared size
// (ChunkSize) but never reads past the end of the file nor past the end of the enclosing
// RIFF chunk; ChunkAvailable says how many of the declared bytes are really there. A read
// that asks for more than that returns fewer bytes, so a truncated chunk or one whose size
// runs past the end of the file comes out as a short read. Callers check ChunkAvailable
// against the size before allocating a buffer for a chunk.
//
// Extents: the RIFF chunk ends at its declared end or the end of the file, whichever comes
// first; a sub-chunk is found only when its 8-byte header lies wholly inside that. A chunk
// of odd size is followed by one pad byte, which the search steps over.
//
// Reading a whole data chunk, as the loaders do (the file closes with the reader):
//   RiffReader r;
//   if (!r.Open(path)) ...cannot open
//   if (!r.FindWave() || !ReadFormatChunk(r, format) || !r.FindChunk("data")) ...not a PCM WAVE
//   if (r.ChunkAvailable() < r.ChunkSize()) ...short: the file cannot fill it, allocate nothing
//   buffer of r.ChunkSize() bytes; r.Read(buffer, r.ChunkSize()) == r.ChunkSize()

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace sorvel {

class RiffReader {
  public:
    RiffReader() = default;
    ~RiffReader();
    RiffReader(const RiffReader&) = delete;
    RiffReader& operator=(const RiffReader&) = delete;

    // Opens a regular file for reading; false when it cannot be opened or is no regular file
    // (a directory, a device). Closes any file opened before.
    bool Open(const std::string& path);
    void Close();

    // Finds the first top-level "RIFF" chunk whose form type is "WAVE", scanning from the
    // start of the file and skipping other chunks. Its sub-chunks become the search range.
    bool FindWave();

    // Finds the next sub-chunk with this four-character id after the current position,
    // skipping other chunks; when a chunk is current it is left first, so the search starts
    // after it. On success that chunk is current with its read position at its start. On
    // failure no chunk is current and the position is at the end of the search range.
    bool FindChunk(std::string_view id);

    // Moves past the current chunk and its pad byte; nothing when no chunk is current.
    void Leave();

    bool HasChunk() const { return m_bInChunk; }
    // Declared size of the current chunk (0 when none).
    uint32_t ChunkSize() const { return m_bInChunk ? m_chunkSize : 0; }
    // Bytes of the current chunk the file really holds within the RIFF chunk, at most ChunkSize.
    uint32_t ChunkAvailable() const { return m_bInChunk ? m_chunkAvailable : 0; }

    // Reads up to n bytes of the current chunk from its read position and advances it; the
    // count read. Never past ChunkAvailable; 0 when no chunk is current.
    uint32_t Read(void* buffer, uint32_t n);

  private:
    bool ReadAt(uint64_t offset, void* buffer, std::size_t n);

    std::FILE* m_file = nullptr;
    uint64_t m_fileSize = 0;
    bool m_bInWave = false;
    uint64_t m_rangeEnd = 0; // end of the RIFF chunk, clamped to the file
    uint64_t m_pos = 0;      // where the next search starts
    bool m_bInChunk = false;
    uint64_t m_chunkData = 0; // offset of the current chunk's first data byte
    uint32_t m_chunkSize = 0;
    uint32_t m_chunkAvailable = 0;
    uint32_t m_readPos = 0;
};

} // namespace sorvel
