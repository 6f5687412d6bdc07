// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bytes read on a thread of its own, a few pieces ahead of the one that takes them: reading a
// file, converting it and analysing it can then run side by side.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sorvel::tools {

class ReadAhead {
  public:
    // Up to max bytes into out; 0 at the end, -1 on an error. Runs on the reading thread.
    using Reader = std::function<long(uint8_t* out, std::size_t max)>;

    // Pieces of up to `units` units of unitBytes each, what the taker needs whole (a frame, a
    // sample). Starts reading; throws std::system_error when no thread can be had.
    ReadAhead(Reader reader, std::size_t unitBytes, std::size_t units);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // As Reader: up to max bytes, 0 at the end, -1 once the reader failed (what it said about
    // the failure may be read after that).
    long Read(uint8_t* out, std::size_t max);
    // As Read, without the copy: at points to the bytes, which stay until the next call.
    long Take(const uint8_t*& at, std::size_t max);

  private:
    struct Piece {
        std::vector<uint8_t> bytes;
        long count = 0; // bytes in it; 0 at the end of the input, -1 after a read error
        bool full = false;
    };

    void Produce();
    void ReleaseTaken();
    bool Hand(std::size_t i, std::vector<uint8_t>& bytes, long count);

    Reader m_reader;
    std::size_t m_unitBytes;
    std::size_t m_pieceBytes;
    std::vector<Piece> m_pieces;
    std::size_t m_next = 0;  // the piece taken from next
    std::size_t m_taken = 0; // bytes of it already taken
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_bStop = false;
    std::thread m_thread; // last: it starts once everything else is there
};

} // namespace sorvel::tools
