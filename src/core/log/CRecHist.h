// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One entry of the reception history: when a code was received, the code, the title the
// code book gives it, and its voice record if it has one.

#include <cstdint>
#include <ctime>
#include <string>

namespace sorvel {

class CRecHist {
  public:
    explicit CRecHist(std::time_t now) : m_time(now) {}

    std::time_t m_time;     // time of reception
    std::string m_code;     // the code as received (CP932 bytes)
    std::string m_name;     // the matching code-book title; empty when none
    std::string m_file;     // the voice-record file; empty when none
    int16_t m_voiceNo = -1; // number of the voice record, -1 without one
    int16_t m_saved = 0;    // 1: the user saved the record to m_file, never deleted by us

    bool HasVoiceRecord() const { return m_voiceNo >= 0; }
};

} // namespace sorvel
