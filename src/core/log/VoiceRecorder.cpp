// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/VoiceRecorder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "codebook/BookError.h"
#include "log/Cp932Cut.h"
#include "log/LogMessages.h"
#include "shell/Settings.h"

namespace sorvel {

int16_t g_nVoiceFiles = 0;

namespace {
constexpr std::size_t kCommentCodeBytes = 14;
constexpr std::size_t kCommentNameBytes = 24;

// Something is there under that name, even a link that leads nowhere.
bool NameTaken(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}
} // namespace

std::string VoiceFileName(const std::tm& local, int16_t voiceNo)
{
    char name[32];
    std::snprintf(name, sizeof name, "D%02d%02d%03d.$DM", local.tm_mon + 1, local.tm_mday, voiceNo);
    return name;
}

std::string VoiceFilePath(const std::string& directory, const std::string& name)
{
    if (directory.empty())
        return name;
    if (directory.back() == '/')
        return directory + name;
    return directory + '/' + name;
}

std::string VoiceComment(const std::tm& local, const std::string& code, const std::string& name)
{
    const std::string shortCode = CutCp932(code, kCommentCodeBytes);
    const std::string shortName = CutCp932(name, kCommentNameBytes);
    char comment[160];
    std::snprintf(comment, sizeof comment, kVoiceCommentFormat, (local.tm_year + 1900) % 100,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, shortCode.c_str(),
                  shortName.c_str());
    return comment;
}

std::string VoiceRecordFailureText(int error, const std::string& path)
{
    std::string cause;
    std::string after = "受信は続けます。書き込めるようになれば、次のｺｰﾄﾞから記録します。";
    switch (error) {
    case EEXIST:
        cause = "記録に使える名前が残っていません。";
        after = "受信は続けますが、この受信では音声を記録しません。";
        break;
    case ENOMEM: cause = "メモリを確保できません。"; break;
    default:
        switch (BookErrorFromErrno(error, BookStep::kSaveOpen)) {
        case BookError::kDiskFull: cause = "出力先のﾃﾞｨｽｸ ﾄﾞﾗｲﾌﾞがいっぱいです。"; break;
        case BookError::kReadOnlyDisk: cause = "読み取り専用のﾃﾞｨｽｸです。"; break;
        case BookError::kDirectoryDenied: cause = "このﾃﾞｨﾚｸﾄﾘへの書き込みが許可されていません。"; break;
        case BookError::kNotFound: cause = "ﾃﾞｨﾚｸﾄﾘが見つかりません。"; break;
        default: cause = "予期しないエラーが発生しました。"; break;
        }
    }
    return "音声記録 " + path + " を書き込めませんでした。" + cause + "\n" + after;
}

VoiceRecorder::VoiceRecorder(LogHost& host) : m_host(host) {}

void VoiceRecorder::Arm(int16_t registSw, int16_t registMax)
{
    m_bVoiceArmed = registSw != 0 && m_nVoiceNo <= kMaxVoiceNo && g_nVoiceFiles < registMax;
    m_bFailureTold = false;
    DropPending();
}

void VoiceRecorder::Disarm()
{
    m_bVoiceArmed = false;
    DropPending();
}

void VoiceRecorder::HandOff(CRecHist* entry, bool qualifies, uint32_t& codeMark)
{
    if (!m_bVoiceArmed)
        return;
    if (qualifies && !m_pVoiceEntry) {
        m_lVoiceMark = codeMark;
        m_pVoiceEntry = entry;
    } else {
        codeMark = m_lVoiceMark;
    }
}

void VoiceRecorder::ForgetEntry(const CRecHist* entry)
{
    if (entry && entry == m_pVoiceEntry)
        DropPending();
}

void VoiceRecorder::DropPending()
{
    m_pVoiceEntry = nullptr;
    m_lVoiceMark = 0;
}

void VoiceRecorder::CheckVoiceRecord(const VoiceRing& ring, int16_t registTime, int16_t registMax,
                                     uint32_t& codeMark)
{
    if (!m_bVoiceArmed || !m_pVoiceEntry)
        return;
    const auto need = static_cast<uint32_t>(int32_t{registTime} * static_cast<int32_t>(kSampleRate));
    uint32_t now = ring.writePos;
    if (m_lVoiceMark > now)
        now += ring.ringLen; // the ring has wrapped since the record began
    if (now - m_lVoiceMark <= need)
        return;

    CRecHist& entry = *m_pVoiceEntry;
    const std::tm local = m_host.LocalTime(entry.m_time);
    const std::string comment = VoiceComment(local, entry.m_code, entry.m_name);
    std::string path;
    int error = 0;
    // A name held by a file this run did not write is never taken: its number is skipped.
    for (;; ++m_nVoiceNo) {
        if (m_nVoiceNo > kMaxVoiceNo) {
            error = EEXIST; // every name left is taken
            break;
        }
        path = VoiceFilePath(m_host.StartupDirectory(), VoiceFileName(local, m_nVoiceNo));
        if (NameTaken(path))
            continue;
        if (WriteVoiceRecord(ring, path, comment, m_lVoiceMark, need, &error) || error != EEXIST)
            break; // written, or failed for a reason another name would not mend
    }
    if (error != 0) {
        // This code gets no record. Unless the names ran out, the next one tries again, so
        // that records resume once the disk takes them; the user hears of it once.
        if (error == EEXIST)
            m_bVoiceArmed = false;
        DropPending();
        codeMark = 0;
        if (!m_bFailureTold) {
            m_bFailureTold = true;
            m_host.ReportVoiceRecordFailure(VoiceRecordFailureText(error, path));
        }
        return;
    }
    entry.m_file = path;
    entry.m_voiceNo = m_nVoiceNo;
    ++m_nVoiceNo;
    ++g_nVoiceFiles;
    if (m_nVoiceNo > kMaxVoiceNo || g_nVoiceFiles >= registMax)
        m_bVoiceArmed = false;
    if (codeMark == m_lVoiceMark)
        codeMark = 0;
    DropPending();
    m_host.RefreshHistory();
}

bool VoiceRecorder::WriteVoiceRecord(const VoiceRing& ring, const std::string& path,
                                     const std::string& comment, uint32_t start, uint32_t count, int* error)
{
    int failure = EINVAL;
    if (error)
        *error = failure;
    const int16_t* samples = ring.wave ? ring.wave->Samples16() : nullptr;
    // Every position must fall inside the buffer after one wrap.
    if (!samples || ring.ringLen == 0 || ring.ringLen > ring.wave->ByteLength() / 2 ||
        start >= ring.ringLen || count > ring.ringLen)
        return false;
    CWaveIO record;
    record.SetFormat(kSampleRate, 1, 8, nullptr);
    if (!record.Allocate(count)) {
        if (error)
            *error = ENOMEM;
        return false;
    }
    uint8_t* out = record.Lock();
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t pos = start + i;
        if (pos >= ring.ringLen)
            pos -= ring.ringLen;
        // The top 8 bits of the signed sample, moved to unsigned with 128 as silence.
        out[i] = static_cast<uint8_t>((static_cast<uint16_t>(samples[pos]) >> 8) + 128u);
    }
    record.m_comment = comment;
    // Written whole or not at all, and never over a file that is there already.
    failure = record.SaveWaveAtomically(path, AtomicFile::Existing::kKeep);
    if (error)
        *error = failure;
    return failure == 0;
}

} // namespace sorvel
