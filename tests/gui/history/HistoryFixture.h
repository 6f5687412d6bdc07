// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history window over an engine on the simulated sound devices, with every refresh the
// engine asks for passed on to the window as the main form does, local time in UTC, and a
// scratch directory for voice records.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "common/MessageRecorder.h"
#include "engine/CDtmfEngine.h"
#include "engine/FakeEngineHost.h"
#include "log/VoiceRecorder.h"
#include "res/DialogUnits.h"
#include "shell/ScratchDir.h"
#include "sound/CWaveIO.h"
#include "sound/SimulatedWaveDevices.h"
#include "windows/history/CHistoryDlg.h"

// Readable failure messages for texts of the windows.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace sorvel::test {

// 2024-03-05 09:07:02 UTC
inline constexpr std::time_t kFifthOfMarch = 1709629622;

inline std::time_t Utc(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return timegm(&tm);
}

// A voice record as the program writes them: 8-bit mono at 11025 Hz with its comment.
inline void WriteRecord(const std::string& path, uint32_t frames, const std::string& comment)
{
    CWaveIO wave;
    wave.SetFormat(11025, 1, 8, nullptr);
    ASSERT_TRUE(wave.Allocate(frames));
    uint8_t* bytes = wave.Lock();
    for (uint32_t i = 0; i < frames; ++i)
        bytes[i] = static_cast<uint8_t>(128 + 60 * ((i / 10) % 2 ? 1 : -1));
    wave.m_comment = comment;
    ASSERT_TRUE(wave.SaveWave(path));
}

class HistoryHost : public FakeEngineHost {
  public:
    void RefreshHistory() override
    {
        FakeEngineHost::RefreshHistory();
        if (window)
            window->RefreshHistory();
    }
    gui::CHistoryDlg* window = nullptr;
};

class HistoryWindowTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Nine hours off UTC: the lines' times must come from the window's clock (the fake's,
        // which breaks time down in UTC), not from the process's time zone.
        setenv("TZ", "JST-9", 1);
        tzset();
        g_settings = Settings{};
        g_nVoiceFiles = 0;
        SetWaveDevices(&sim);
        engine = std::make_unique<CDtmfEngine>(host.Roles());
        window = std::make_unique<gui::CHistoryDlg>(*engine, host, nullptr);
        host.window = window.get();
        host.startupDirectory = scratch.Path().string();
    }
    void TearDown() override
    {
        host.window = nullptr;
        window.reset();
        engine->Teardown();
        engine.reset();
        SetWaveDevices(nullptr);
    }

    // An entry appended to the history as the reception log appends them.
    CRecHist& AddEntry(std::time_t when, const std::string& code, const std::string& name = std::string())
    {
        auto entry = std::make_unique<CRecHist>(when);
        entry->m_code = code;
        entry->m_name = name;
        CRecHist& added = *entry;
        engine->History().push_back(std::move(entry));
        return added;
    }
    // An entry with a temporary voice record of the program.
    CRecHist& AddRecordedEntry(std::time_t when, const std::string& code, int16_t voiceNo)
    {
        CRecHist& entry = AddEntry(when, code);
        char name[32];
        std::snprintf(name, sizeof name, "D0305%03d.$DM", voiceNo);
        entry.m_file = scratch / name;
        entry.m_voiceNo = voiceNo;
        WriteRecord(entry.m_file, 11025, "Sorvelintaka test " + code);
        ++g_nVoiceFiles;
        return entry;
    }

    // Opens the window and lets timer 666 fill it.
    void Open()
    {
        window->OpenHistory();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return List()->count() == static_cast<int>(engine->History().size()); }, 2000));
    }

    QListWidget* List() const
    {
        return gui::FindControl<QListWidget>(window.get(), gui::CHistoryDlg::kListId);
    }
    QPushButton* Button(int id) const { return gui::FindControl<QPushButton>(window.get(), id); }
    QStringList Lines() const
    {
        QStringList lines;
        for (int i = 0; i < List()->count(); ++i)
            lines << List()->item(i)->text();
        return lines;
    }
    void Select(int row) { List()->setCurrentRow(row); }
    int RowOf(const QString& code) const
    {
        for (int i = 0; i < List()->count(); ++i)
            if (List()->item(i)->text().section(QLatin1Char('\t'), 1, 1).trimmed() == code)
                return i;
        return -1;
    }

    SimulatedWaveDevices sim;
    HistoryHost host;
    ScratchDir scratch;
    MessageRecorder messages;
    std::unique_ptr<CDtmfEngine> engine;
    std::unique_ptr<gui::CHistoryDlg> window;
};

} // namespace sorvel::test
