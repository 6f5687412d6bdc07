// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Byte streams and files for the code-book tests.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "codebook/ByteReader.h"
#include "codebook/ByteWriter.h"
#include "codebook/CDtmfD.h"

namespace sorvel::test {

// Bytes from a list of byte values: Bytes({0x01, 0x00}).
inline std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

inline std::string Le16(int value)
{
    return Bytes({value & 0xFF, (value >> 8) & 0xFF});
}

// One stored field: its length word, then its bytes.
inline std::string Field(const std::string& text)
{
    return Le16(static_cast<int>(text.size())) + text;
}

// Reads from bytes; with failAt set, reading stops there with the given errno.
class MemoryReader : public ByteReader {
  public:
    explicit MemoryReader(std::string bytes, std::size_t failAt = std::string::npos, int err = 0)
        : m_bytes(std::move(bytes)), m_limit(std::min(failAt, m_bytes.size())),
          m_err(failAt == std::string::npos ? 0 : err)
    {
    }

    std::size_t Read(void* data, std::size_t n) override
    {
        const std::size_t take = std::min(n, m_limit - m_pos);
        std::memcpy(data, m_bytes.data() + m_pos, take);
        m_pos += take;
        if (take < n && m_pos == m_limit)
            m_error = m_err;
        return take;
    }
    int Error() const override { return m_error; }

  private:
    std::string m_bytes;
    std::size_t m_limit;
    int m_err;
    std::size_t m_pos = 0;
    int m_error = 0;
};

// A device that takes `limit` bytes and then fails with `err`, like a disk filling up.
// The bytes go to `next` when there is one, else they are kept in Bytes().
class FailWriter : public ByteWriter {
  public:
    FailWriter(std::size_t limit, int err, ByteWriter* next = nullptr)
        : m_limit(limit), m_err(err), m_next(next)
    {
    }

    bool Write(const void* data, std::size_t n) override
    {
        if (m_error != 0)
            return false;
        const std::size_t take = std::min(n, m_limit - m_taken);
        const auto* p = static_cast<const char*>(data);
        if (!m_next) {
            m_bytes.append(p, take);
        } else if (take > 0 && !m_next->Write(p, take)) {
            m_error = m_next->Error();
            return false;
        }
        m_taken += take;
        if (take < n) {
            m_error = m_err;
            return false;
        }
        return true;
    }
    int Error() const override { return m_error; }

    const std::string& Bytes() const { return m_bytes; }

  private:
    std::size_t m_limit;
    int m_err;
    ByteWriter* m_next;
    std::size_t m_taken = 0;
    int m_error = 0;
    std::string m_bytes;
};

// A writer that keeps everything.
class MemoryWriter : public FailWriter {
  public:
    MemoryWriter() : FailWriter(std::string::npos, 0) {}
};

// Makes a directory the current one until the end of the scope.
class CurrentDir {
  public:
    explicit CurrentDir(const std::filesystem::path& dir) : m_old(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir);
    }
    CurrentDir(const CurrentDir&) = delete;
    CurrentDir& operator=(const CurrentDir&) = delete;
    ~CurrentDir()
    {
        std::error_code ignored;
        std::filesystem::current_path(m_old, ignored);
    }

  private:
    std::filesystem::path m_old;
};

// The entries of a book as (title, code) pairs, in stored order.
inline std::vector<std::pair<std::string, std::string>> Entries(const CDtmfD& book)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const CDdata& e : book.GetList())
        out.emplace_back(e.m_strTitle, e.m_strSendCode);
    return out;
}

inline CDdata Entry(const std::string& title, const std::string& code)
{
    return CDdata{title, code};
}

// The book's bytes as WriteBook makes them.
inline std::string BookBytes(const CDtmfD& book)
{
    MemoryWriter out;
    if (book.WriteBook(out) != BookError::kNone)
        throw std::runtime_error("WriteBook failed");
    return out.Bytes();
}

} // namespace sorvel::test
