// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/ReceptionLog.h"

#include <new>

namespace sorvel {

namespace {
constexpr int16_t kNotInBook = -1;
constexpr int16_t kSelectedLine = -2;
constexpr std::size_t kShortCodeBytes = 3;
} // namespace

ReceptionLog::ReceptionLog(LogHost& host, VoiceRecorder& voice) : m_host(host), m_voice(voice) {}

CRecHist* ReceptionLog::RegisterReceivedCode(const std::string& code, std::time_t timeCode, bool great3Chr,
                                             bool onlyBookCodes, uint32_t& codeMark)
{
    if (great3Chr ? code.size() < kShortCodeBytes : code.empty())
        return nullptr;
    bool qualifies = true;
    std::string name;
    const int16_t found = m_host.FindCode(code);
    if (found >= 0) {
        name = m_host.ListLineText(found);
    } else if (found == kSelectedLine) {
        name = m_host.ListLineText(m_host.SelectedListLine());
    } else if (onlyBookCodes) {
        qualifies = false;
    }

    CRecHist* entry = nullptr;
    try {
        auto created = std::make_unique<CRecHist>(timeCode);
        created->m_code = code;
        created->m_name = std::move(name);
        entry = created.get();
        m_history.push_back(std::move(created));
    } catch (const std::bad_alloc&) {
        return nullptr; // no memory for the entry: the code is not logged
    }
    m_host.RefreshHistory();
    m_voice.HandOff(entry, qualifies, codeMark);
    return entry;
}

void ReceptionLog::SelectMatchingEntry(const std::string& code)
{
    if (code.empty())
        return;
    const int16_t found = m_host.FindCode(code);
    if (found >= 0) {
        m_host.SelectListLine(found);
        m_host.SetSelectedTitle(m_host.ListLineText(found));
    } else if (found == kNotInBook && m_host.SelectedListLine() >= 0) {
        m_host.SelectListLine(-1);
        m_host.SetSelectedTitle(std::string());
    }
}

bool ReceptionLog::RemoveFirstEntry(DeleteFailures failures)
{
    // Out of the list before anything can show a message, so nothing reaches it meanwhile.
    std::unique_ptr<CRecHist> entry = std::move(m_history.front());
    m_history.pop_front();
    m_voice.ForgetEntry(entry.get());
    if (!entry->HasVoiceRecord() || entry->m_saved != 0)
        return false;
    if (m_host.RemoveFile(entry->m_file))
        return true;
    if (failures == DeleteFailures::kReported)
        m_host.ReportDeleteFailure();
    return false;
}

void ReceptionLog::DeleteFirstEntry()
{
    if (!m_history.empty() && RemoveFirstEntry(DeleteFailures::kReported) && g_nVoiceFiles > 0)
        --g_nVoiceFiles;
}

void ReceptionLog::ClearHistory(DeleteFailures failures)
{
    // One entry at a time from the head, so that entries logged while a message is shown
    // are cleared too and none is left pending.
    while (!m_history.empty())
        RemoveFirstEntry(failures);
}

} // namespace sorvel
