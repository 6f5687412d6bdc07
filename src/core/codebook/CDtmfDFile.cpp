// SPDX-License-Identifier: GPL-3.0-or-later
// The book's file "dtmflst.dt": little-endian 16-bit signed count, then per entry a 16-bit
// title length, the title bytes, a 16-bit code length and the code bytes. No header.
#include <cerrno>

#include "codebook/AtomicFileWriter.h"
#include "codebook/CDtmfD.h"
#include "codebook/DamagedBook.h"
#include "codebook/FileReader.h"
#include "shell/LittleEndian.h"

namespace sorvel {

namespace {

enum class Field {
    kRead,    // the length word and all the bytes it announces
    kAbsent,  // the stream ended before the length word
    kCut,     // the stream ended inside the length word or the bytes
    kTooLong, // the length is negative or above the limit: the file is damaged
};

Field ReadField(ByteReader& file, std::string& out)
{
    unsigned char word[2];
    const std::size_t got = file.Read(word, sizeof word);
    if (got == 0)
        return Field::kAbsent;
    if (got < sizeof word)
        return Field::kCut;
    const auto length = static_cast<int16_t>(Le16(word));
    if (length < 0 || length > CDtmfD::kMaxStoredLength)
        return Field::kTooLong;
    char buffer[CDtmfD::kMaxStoredLength + 1];
    const auto want = static_cast<std::size_t>(length);
    if (file.Read(buffer, want) != want)
        return Field::kCut;
    out.assign(buffer, want);
    return Field::kRead;
}

// Why reading stopped early: the stream's own error, else the file is shorter than it says.
BookError Stopped(const ByteReader& file)
{
    return file.Error() != 0 ? BookErrorFromErrno(file.Error(), BookStep::kLoad) : BookError::kOpenFailed;
}

bool Put16(ByteWriter& file, std::size_t value)
{
    uint8_t word[2];
    PutLe16(word, static_cast<uint16_t>(value));
    return file.Write(word, sizeof word);
}

bool PutString(ByteWriter& file, const std::string& text)
{
    return Put16(file, text.size()) && (text.empty() || file.Write(text.data(), text.size()));
}

} // namespace

BookError CDtmfD::ReadBook(ByteReader& file)
{
    unsigned char word[2];
    if (file.Read(word, sizeof word) != sizeof word)
        return Stopped(file);
    const auto count = static_cast<int16_t>(Le16(word));
    for (int i = 0; i < count; ++i) {
        if (IsFull())
            return BookError::kBookFull; // a merge: the count could not say more
        CDdata scratch;
        const Field title = ReadField(file, scratch.m_strTitle);
        if (title == Field::kAbsent || title == Field::kTooLong)
            return Stopped(file); // nothing of this entry can be trusted
        Field code = Field::kAbsent;
        if (title == Field::kRead) {
            code = ReadField(file, scratch.m_strSendCode);
            if (code == Field::kTooLong)
                return Stopped(file);
        }
        // A field cut short by the end of the file stays empty; the entry is still added.
        AddEntry(scratch);
        if (title != Field::kRead || code != Field::kRead)
            return Stopped(file);
    }
    // Bytes after the last entry the count announces are entries the count lost (it wrapped,
    // or was damaged to zero or less): the file was not read whole.
    unsigned char extra;
    if (file.Read(&extra, 1) != 0)
        return BookError::kOpenFailed;
    return file.Error() != 0 ? BookErrorFromErrno(file.Error(), BookStep::kLoad) : BookError::kNone;
}

BookError CDtmfD::WriteBook(ByteWriter& file) const
{
    // Checked first, so that nothing is written that could not be read back whole (the count
    // cannot overflow: AddEntry refuses entries beyond it).
    for (const CDdata& entry : m_list)
        if (entry.m_strTitle.size() > kMaxStoredLength || entry.m_strSendCode.size() > kMaxStoredLength)
            return BookError::kSaveFailed;

    bool ok = Put16(file, m_list.size());
    for (auto it = m_list.begin(); ok && it != m_list.end(); ++it)
        ok = PutString(file, it->m_strTitle) && PutString(file, it->m_strSendCode);
    if (ok)
        return BookError::kNone;
    return BookErrorFromErrno(file.Error() != 0 ? file.Error() : EIO, BookStep::kSaveWrite);
}

BookResult CDtmfD::OnNewDocument()
{
    m_strPathName.clear();
    m_bModified = false;
    BookResult result = OnOpenDocument(kBookFileName);
    // The shutdown writes what was read over this file: a file not read whole is copied
    // aside first, so that nothing of it is lost.
    if (!result.Ok() && result.m_error != BookError::kNotFound)
        AddKeptCopy(result, KeepDamagedBook(kBookFileName));
    return result;
}

BookResult CDtmfD::OnOpenDocument(const std::string& path)
{
    FileReader file;
    BookError error = file.Open(path);
    if (error != BookError::kNone)
        return MakeBookResult(error, path); // the book is unchanged
    m_bModified = true;
    error = ReadBook(file);
    if (error != BookError::kNone)
        return MakeBookResult(error, path); // what was read stays in the book
    m_strPathName = path;
    m_bModified = false;
    return {};
}

BookResult CDtmfD::OnSaveDocument(const std::string& path, const WriterFilter& filter)
{
    AtomicFileWriter file;
    BookError error = file.Open(path);
    if (error == BookError::kNone) {
        const std::unique_ptr<ByteWriter> through = filter ? filter(file) : nullptr;
        error = WriteBook(through ? *through : file);
    }
    if (error == BookError::kNone)
        error = file.Commit();
    if (error != BookError::kNone)
        return MakeBookResult(error, path); // the old file stays; the new one is removed
    m_bModified = false;
    return {};
}

} // namespace sorvel
