// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reception history: every finished code with its time and code-book title, the live
// selection of the matching code-book line, and the removal of entries with their records.

#include <cstdint>
#include <ctime>
#include <list>
#include <memory>
#include <string>

#include "log/CRecHist.h"
#include "log/LogHost.h"
#include "log/VoiceRecorder.h"

namespace sorvel {

using HistoryList = std::list<std::unique_ptr<CRecHist>>;

class ReceptionLog {
  public:
    ReceptionLog(LogHost& host, VoiceRecorder& voice);

    // Logs a finished code received at timeCode, unless it is too short (empty, or under 3
    // bytes with great3Chr). With onlyBookCodes a code the book does not know gets no voice
    // record. A logged code may become the voice recorder's pending entry. The new entry,
    // or null when nothing was logged.
    CRecHist* RegisterReceivedCode(const std::string& code, std::time_t timeCode, bool great3Chr,
                                   bool onlyBookCodes, uint32_t& codeMark);
    // Keeps the code-book line whose code equals the code so far selected.
    void SelectMatchingEntry(const std::string& code);
    // Removes the oldest entry, deleting its voice record unless the user saved it.
    void DeleteFirstEntry();
    // What a failure to delete a record leads to: the message, or nothing when nobody can see
    // one any more (the process is ending without its windows).
    enum class DeleteFailures { kReported, kUnsaid };
    // Removes every entry the same way, leaving the voice-file count as it is.
    void ClearHistory(DeleteFailures failures = DeleteFailures::kReported);

    const HistoryList& History() const { return m_history; }
    HistoryList& History() { return m_history; }

  private:
    // Takes the oldest entry out (there must be one) and deletes its voice record unless the
    // user saved it; true when a record was deleted.
    bool RemoveFirstEntry(DeleteFailures failures);

    LogHost& m_host;
    VoiceRecorder& m_voice;
    HistoryList m_history;
};

} // namespace sorvel
