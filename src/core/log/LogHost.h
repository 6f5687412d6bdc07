// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the reception log and the voice recorder need from their owner: the code-book list
// of the main form, the history window, file removal, the start-up directory, local time.

#include <cstdint>
#include <ctime>
#include <string>

namespace sorvel {

class LogHost {
  public:
    virtual ~LogHost() = default;

    // The code book's lookup over the main form's list: -1 none, -2 the selected line
    // already names the code, else the index of the line.
    virtual int16_t FindCode(const std::string& code) = 0;
    virtual std::string ListLineText(int index) = 0;
    virtual int SelectedListLine() = 0;         // -1 when none
    virtual void SelectListLine(int index) = 0; // -1 takes the selection off
    virtual void SetSelectedTitle(const std::string& title) = 0;

    virtual void RefreshHistory() = 0;
    // "ファイル削除失敗" in a message box.
    virtual void ReportDeleteFailure() = 0;
    // Deletes a file; false when the file system refuses.
    virtual bool RemoveFile(const std::string& path) = 0;

    // A voice record could not be written: told without stopping anything (reception goes on
    // under it). UTF-8, as it names the file.
    virtual void ReportVoiceRecordFailure(const std::string& text) = 0;

    virtual std::string StartupDirectory() = 0;
    virtual std::tm LocalTime(std::time_t t) = 0;
};

} // namespace sorvel
