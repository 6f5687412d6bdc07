// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The code book: the application's one document. It owns its entries in insertion order,
// reads and writes them as the file "dtmflst.dt", and fills and searches the main form's
// sorted list, whose items lead back to entries through their list positions.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "codebook/BookError.h"
#include "codebook/BookResult.h"
#include "codebook/ByteReader.h"
#include "codebook/ByteWriter.h"
#include "codebook/CDdata.h"
#include "codebook/SortedListBox.h"

namespace sorvel {

class CDtmfD {
  public:
    // A node of m_list; it stays valid while other entries are added and removed.
    using Position = std::list<CDdata>::iterator;
    using ListBox = SortedListBox<Position>;
    // Puts a writer between the book and the file being saved (tests make it fail on purpose).
    using WriterFilter = std::function<std::unique_ptr<ByteWriter>(ByteWriter& file)>;

    static constexpr char kBookFileName[] = "dtmflst.dt";
    static constexpr char kUntitled[] = "Dtmf"; // the title while no file is loaded
    // Loading reads each string through a 540-byte buffer with its terminator.
    static constexpr int kMaxStoredLength = 539;
    static constexpr int kMaxEntriesStored = 32767; // the count is 16-bit signed

    CDtmfD() = default;
    CDtmfD(const CDtmfD&) = delete;
    CDtmfD& operator=(const CDtmfD&) = delete;

    // Appends a copy of the source entry; its position. Refused (nothing) once the book holds
    // as many entries as the file's count can say.
    std::optional<Position> AddEntry(const CDdata& source);
    bool IsFull() const { return m_list.size() >= static_cast<std::size_t>(kMaxEntriesStored); }
    CDdata& GetEntry(Position position) { return *position; }
    void RemoveEntry(Position position) { m_list.erase(position); }
    const std::list<CDdata>& GetList() const { return m_list; }

    // Rebuilds the list from the book: every title, with its entry's position as item data.
    void FillListBox(ListBox& list);
    // The list item naming the code: -1 none, -2 the selected item's entry already holds it,
    // else the index of the first item titled like the first entry holding it.
    int16_t FindCode(const ListBox& list, const std::string& code) const;

    // The file format. ReadBook appends what it reads and keeps it when the file turns out
    // damaged (then kOpenFailed: also for bytes after the last entry the count announces),
    // unreadable, or too long for a full book (kBookFull); WriteBook refuses a book the format
    // cannot hold.
    BookError ReadBook(ByteReader& file);
    BookError WriteBook(ByteWriter& file) const;

    // Start-up: forgets the path name and loads "dtmflst.dt". The document exists whatever the
    // load gave; the result is handed back for its message. A file there that could not be
    // read whole is copied aside first (see KeepDamagedBook), and the message says where.
    BookResult OnNewDocument();
    // Merges a code-book file into the book; on success the path name becomes `path`.
    BookResult OnOpenDocument(const std::string& path);
    // Writes the whole book to `path`, replacing the old file only once the new one is
    // complete. Shutdown saves to kBookFileName; Ctrl+S to GetPathName().
    BookResult OnSaveDocument(const std::string& path, const WriterFilter& filter = {});

    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& path) { m_strPathName = path; }
    // The file name of the path name in capitals, or kUntitled without one.
    std::string GetTitle() const;
    // Set while a load runs and left set by a failed one; cleared by a good load or save.
    bool IsModified() const { return m_bModified; }

  private:
    std::list<CDdata> m_list;
    std::string m_strPathName;
    bool m_bModified = false;
};

} // namespace sorvel
