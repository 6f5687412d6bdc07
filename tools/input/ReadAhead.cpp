// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReadAhead.h"

#include <algorithm>

namespace sorvel::tools {

namespace {
// Few and large pieces: every hand-over may wake a sleeping thread, which costs far more than
// copying the piece.
constexpr std::size_t kPieces = 4;
constexpr std::size_t kFirstPieceShare = 64; // of a whole piece, doubled from piece to piece
} // namespace

ReadAhead::ReadAhead(Reader reader, std::size_t unitBytes, std::size_t units)
    : m_reader(std::move(reader)), m_unitBytes(unitBytes), m_pieceBytes(unitBytes * units), m_pieces(kPieces),
      m_thread([this] { Produce(); })
{
}

ReadAhead::~ReadAhead()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_bStop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool ReadAhead::Hand(std::size_t i, std::vector<uint8_t>& bytes, long count)
{
    std::unique_lock<std::mutex> hold(m_lock);
    m_changed.wait(hold, [&] { return m_bStop || !m_pieces[i].full; });
    if (m_bStop)
        return false;
    m_pieces[i].bytes.swap(bytes);
    m_pieces[i].count = count;
    m_pieces[i].full = true;
    hold.unlock();
    m_changed.notify_all();
    return true;
}

void ReadAhead::Produce()
{
    // Each piece is filled apart and swapped in, so the lock is held only for the hand-over.
    // The first pieces are small, so that the taker can start soon.
    std::vector<uint8_t> bytes;
    std::size_t size = m_unitBytes * std::max<std::size_t>(m_pieceBytes / m_unitBytes / kFirstPieceShare, 1);
    for (std::size_t i = 0;; i = (i + 1) % kPieces, size = std::min(2 * size, m_pieceBytes)) {
        bytes.resize(size);
        long count = 0;
        while (count < static_cast<long>(size)) {
            const long got = m_reader(bytes.data() + count, size - static_cast<std::size_t>(count));
            if (got <= 0) {
                if (got < 0)
                    count = -1;
                break;
            }
            count += got;
        }
        if (count == static_cast<long>(size)) {
            if (!Hand(i, bytes, count))
                return;
            continue;
        }
        // The last samples, if any, then the end (or the failure) in a piece of its own.
        if (count > 0) {
            if (!Hand(i, bytes, count))
                return;
            i = (i + 1) % kPieces;
            count = 0;
        }
        Hand(i, bytes, count);
        return;
    }
}

void ReadAhead::ReleaseTaken()
{
    // Bytes taken mean the piece is full and the reading thread keeps off it; before that it
    // may still be filling, so nothing of it is looked at here.
    if (m_taken == 0)
        return;
    Piece& piece = m_pieces[m_next];
    if (m_taken < static_cast<std::size_t>(piece.count))
        return;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        piece.full = false;
        m_next = (m_next + 1) % kPieces;
        m_taken = 0;
    }
    m_changed.notify_all();
}

long ReadAhead::Take(const uint8_t*& at, std::size_t max)
{
    ReleaseTaken();
    Piece& piece = m_pieces[m_next];
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_changed.wait(hold, [&] { return piece.full; });
    }
    if (piece.count <= 0)
        return piece.count; // stays full: every later call ends the same way
    // The reading thread does not touch a full piece: it is read without the lock.
    const std::size_t n = std::min(max, static_cast<std::size_t>(piece.count) - m_taken);
    at = piece.bytes.data() + m_taken;
    m_taken += n;
    return static_cast<long>(n);
}

long ReadAhead::Read(uint8_t* out, std::size_t max)
{
    const uint8_t* at = nullptr;
    const long n = Take(at, max);
    if (n > 0)
        std::copy_n(at, n, out);
    return n;
}

} // namespace sorvel::tools
