// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Voice records: the audio received with a code, taken from the receive ring once enough of
// it has been recorded, and written as an 8-bit WAVE file named after the day and a number.

#include <cstdint>
#include <ctime>
#include <string>

#include "log/CRecHist.h"
#include "log/LogHost.h"
#include "sound/CWaveIO.h"

namespace sorvel {

// Voice records written in this run minus those deleted with their entry.
extern int16_t g_nVoiceFiles;

// The receive ring as the voice recorder reads it.
struct VoiceRing {
    const CWaveIO* wave = nullptr; // 16-bit mono samples
    uint32_t writePos = 0;         // frames recorded in the current pass
    uint32_t ringLen = 0;
};

constexpr int16_t kMaxVoiceNo = 999;

class VoiceRecorder {
  public:
    explicit VoiceRecorder(LogHost& host);

    // At reception start: armed when wanted, numbers are left and the count is below the limit.
    void Arm(int16_t registSw, int16_t registMax);
    // No voice records (a wave-file analysis).
    void Disarm();
    // A code was logged: it becomes the pending entry when it qualifies and none is pending.
    void HandOff(CRecHist* entry, bool qualifies, uint32_t& codeMark);
    // Writes the pending record once more than its length has been recorded after its start,
    // under the first name from the voice number on that no file holds yet.
    void CheckVoiceRecord(const VoiceRing& ring, int16_t registTime, int16_t registMax, uint32_t& codeMark);
    // The 8-bit record of count ring samples from start, saved with the comment; true if written.
    // A file already at path is left alone (error EEXIST); a failed write leaves no file. The
    // errno of a failure goes to error (EINVAL: the ring cannot give those samples).
    bool WriteVoiceRecord(const VoiceRing& ring, const std::string& path, const std::string& comment,
                          uint32_t start, uint32_t count, int* error = nullptr);
    // The entry is being destroyed: it must not stay pending.
    void ForgetEntry(const CRecHist* entry);
    // No record is pending any more. Also when the ring starts again at 0 after a halt: the
    // samples after the pending record's start were never recorded, so it cannot be made whole.
    void DropPending();

    bool m_bVoiceArmed = false;
    bool m_bFailureTold = false;       // a failed write was reported in this reception
    CRecHist* m_pVoiceEntry = nullptr; // the pending entry, not owned
    uint32_t m_lVoiceMark = 0;         // first ring sample of the pending record
    int16_t m_nVoiceNo = 0;            // number of the next record, never reset in a run

  private:
    LogHost& m_host;
};

// "D%02d%02d%03d.$DM" of the month, the day and the voice number.
std::string VoiceFileName(const std::tm& local, int16_t voiceNo);
// The directory and the name with a '/' between them unless it ends in one; the bare name
// when the directory is empty.
std::string VoiceFilePath(const std::string& directory, const std::string& name);
// What the user is told of a record that could not be written to path, by the errno: its
// cause, and that reception goes on. UTF-8.
std::string VoiceRecordFailureText(int error, const std::string& path);
// The comment of a record: date, time, code (14 bytes at most) and name (24 bytes at most).
std::string VoiceComment(const std::tm& local, const std::string& code, const std::string& name);

} // namespace sorvel
