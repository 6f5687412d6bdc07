// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the code-book reader. Besides crashes and sanitizer reports it
// checks that a book read in full is written back and read again entry for entry.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "codebook/CDtmfD.h"
#include "fuzz/MemFile.h" // Check

namespace {

using sorvel::fuzz::Check;

// Hands the fuzzer's bytes to ReadBook without copying them, so the buffer given to the
// constructor has to stay unchanged and outlive the reader.
class BytesIn : public sorvel::ByteReader {
  public:
    BytesIn(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::size_t Read(void* out, std::size_t n) override
    {
        // m_at never passes m_size, so the subtraction cannot wrap. With 10 bytes, three reads of
        // 8 return 8, 2 and 0, and that 0 is the end of the data, as Error() stays 0.
        const std::size_t k = std::min(n, m_size - m_at);
        // An empty input may come with a null pointer, which memcpy must not be given even for
        // zero bytes.
        if (k != 0)
            std::memcpy(out, m_data + m_at, k);
        m_at += k;
        return k;
    }
    int Error() const override { return 0; }

  private:
    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

class BytesOut : public sorvel::ByteWriter {
  public:
    bool Write(const void* data, std::size_t n) override
    {
        bytes.append(static_cast<const char*>(data), n);
        return true;
    }
    int Error() const override { return 0; }
    std::string bytes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sorvel::CDtmfD book;
    BytesIn in(data, size);
    const sorvel::BookError error = book.ReadBook(in);
    Check(error == sorvel::BookError::kNone || error == sorvel::BookError::kOpenFailed);
    Check(book.GetList().size() <= sorvel::CDtmfD::kMaxEntriesStored);
    // The limits have to hold for a failed read too, so they are checked before the early return.
    for (const sorvel::CDdata& entry : book.GetList())
        Check(entry.m_strTitle.size() <= sorvel::CDtmfD::kMaxStoredLength &&
              entry.m_strSendCode.size() <= sorvel::CDtmfD::kMaxStoredLength);
    if (error != sorvel::BookError::kNone)
        return 0;

    BytesOut out;
    Check(book.WriteBook(out) == sorvel::BookError::kNone);
    sorvel::CDtmfD back;
    BytesIn again(reinterpret_cast<const uint8_t*>(out.bytes.data()), out.bytes.size());
    Check(back.ReadBook(again) == sorvel::BookError::kNone);
    Check(back.GetList().size() == book.GetList().size());
    // Only a is compared with its end; the size check above is what keeps b inside its own list.
    for (auto a = book.GetList().begin(), b = back.GetList().begin(); a != book.GetList().end(); ++a, ++b)
        Check(a->m_strTitle == b->m_strTitle && a->m_strSendCode == b->m_strSendCode);
    return 0;
}
