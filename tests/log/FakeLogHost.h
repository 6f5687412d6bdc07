// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A log host with a code book held as (title, code) lines in display order, a selection,
// files removed for real unless a failure is injected, and UTC as local time.

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "log/LogHost.h"

namespace sorvel::test {

class FakeLogHost : public LogHost {
  public:
    struct Line {
        std::string title;
        std::string code;
    };
    std::vector<Line> lines; // display order; the first line with a code is the book's first entry
    int selected = -1;
    std::string selectedTitle;
    int refreshes = 0;
    int deleteFailures = 0;
    bool failRemove = false;
    std::vector<std::string> removed;
    std::string directory;
    std::vector<std::string> voiceFailures;

    // The code book's rule: the selected line when it holds the code, else the first line
    // holding it (the book keeps one entry per line here).
    int16_t FindCode(const std::string& code) override
    {
        if (code.empty())
            return -1;
        if (selected >= 0 && lines[selected].code == code)
            return -2;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].code == code)
                return static_cast<int16_t>(i);
        return -1;
    }
    std::string ListLineText(int index) override
    {
        return index >= 0 && index < static_cast<int>(lines.size()) ? lines[index].title : std::string();
    }
    int SelectedListLine() override { return selected; }
    void SelectListLine(int index) override { selected = index; }
    void SetSelectedTitle(const std::string& title) override { selectedTitle = title; }
    void RefreshHistory() override { ++refreshes; }
    void ReportDeleteFailure() override { ++deleteFailures; }
    bool RemoveFile(const std::string& path) override
    {
        removed.push_back(path);
        return !failRemove && std::remove(path.c_str()) == 0;
    }
    void ReportVoiceRecordFailure(const std::string& text) override { voiceFailures.push_back(text); }
    std::string StartupDirectory() override { return directory; }
    std::tm LocalTime(std::time_t t) override
    {
        std::tm tm{};
        gmtime_r(&t, &tm);
        return tm;
    }
};

} // namespace sorvel::test
