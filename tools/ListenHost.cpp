// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListenHost.h"

#include <QTimer>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <ctime>

#include "JsonLine.h"
#include "ListenMessages.h"
#include "Utf8Text.h"
#include "engine/CDtmfEngine.h"
#include "shell/Settings.h"

namespace sorvel::tools {

// Stands in for the program's window towards the engine and writes the received codes. Codes reach
// the output by two ways: PrintNewEntries empties the engine's history, and PrintFinishedCode
// prints a code before the history has it, leaving it in m_early so that its later entry is not
// printed again. PrintCode and PrintDigit also serve a detector that runs without the engine. The
// lines go out through Print, and a failed write is remembered in m_bWriteFailed, which the
// callers use to stop.
ListenHost::ListenHost(std::FILE* out, ListenFormat format) : m_out(out), m_format(std::move(format)) {}

void ListenHost::Attach(CDtmfEngine* engine)
{
    m_engine = engine;
    // The handler keeps the bare pointer, so Attach(nullptr) has to be called before the engine is
    // destroyed.
    if (engine)
        m_timers.SetTickHandler([engine](int id) { engine->OnTimer(id); });
    else
        m_timers.SetTickHandler({});
}

MessageAnswer ListenHost::ShowMessage(const std::string& text, const std::string&, MessageButtons,
                                      MessageOwner)
{
    m_bMessageShown = true;
    std::fprintf(stderr, "sorvel-dtmf listen: %s\n", ListenMessage(text).c_str());
    return MessageAnswer::kOk;
}

void ListenHost::ShowNote(const std::string& text)
{
    std::fprintf(stderr, "sorvel-dtmf listen: %s\n", EscapeControls(text).c_str());
}

void ListenHost::ReadForm(FormData& form)
{
    // With no window to read, the engine gets back what RefreshForm last stored, or the defaults
    // before that.
    form = m_form;
}

void ListenHost::RefreshForm(const FormData& form)
{
    m_form = form;
}

void ListenHost::RefreshHistory()
{
    // Called in the middle of logging; the new entry is printed once the log is done.
    QTimer::singleShot(0, [this] { PrintNewEntries(); });
}

bool ListenHost::PrintNewEntries()
{
    // Without an engine there is no history to read, and only the state of the output is reported.
    if (!m_engine)
        return !m_bWriteFailed;
    // Entries are printed oldest first and then removed; no voice records are kept, so
    // removing one never touches a file.
    while (!m_engine->History().empty()) {
        // A reference into the history, valid only until DeleteFirstEntry below.
        const CRecHist& entry = *m_engine->History().front();
        // Both code and time must match, so the same code received again later is printed as a new
        // one.
        if (m_early && entry.m_code == m_early->code && entry.m_time == m_early->time)
            m_early.reset();
        else
            Print(Line(entry.m_code, entry.m_name, entry.m_time));
        // Removed even if the write failed; otherwise the loop would not end.
        m_engine->DeleteFirstEntry();
    }
    return !m_bWriteFailed;
}

bool ListenHost::PrintFinishedCode()
{
    if (!m_engine)
        return !m_bWriteFailed;
    const CAnalysisPass& pass = m_engine->Pass();
    const std::string& code = pass.m_strCode;
    // The blank time is counted in samples: with m_lBlankSamples at 8000, a count of 7999 still
    // waits and 8000 finishes the code.
    const bool finished = !code.empty() && pass.m_cSymbol == 0 &&
                          pass.m_detector.m_lSinceSymbol >= pass.m_detector.m_lBlankSamples;
    // The code stays in the pass after it is finished, so without the comparison with m_early each
    // timer tick would print it again.
    if (!finished || (m_early && m_early->code == code && m_early->time == pass.m_timeCode))
        return !m_bWriteFailed;
    // Tested before m_early is set, so a code left out here is not remembered as printed. With the
    // setting on, "12" is dropped and "123" passes.
    if (m_engine->WorkingCopy().Hist_Great3Chr != 0 && code.size() < 3)
        return !m_bWriteFailed;
    m_early = Early{code, static_cast<std::time_t>(pass.m_timeCode)};
    return PrintCode(code, m_early->time);
}

bool ListenHost::PrintCode(const std::string& code, std::time_t time, std::optional<CalendarSpan> span)
{
    // The history's own rules: too short a code is not logged, and the name is looked up
    // through the same list.
    if (g_settings.Hist_Great3Chr != 0 && code.size() < 3)
        return !m_bWriteFailed;
    // A result of -2 takes the name from the selected line, 0 or more from that line, and other
    // negative values give no name.
    const int16_t line = FindCode(code);
    const std::string name = line == -2  ? ListLineText(SelectedListLine())
                             : line >= 0 ? ListLineText(line)
                                         : "";
    Print(Line(code, name, time, span));
    return !m_bWriteFailed;
}

bool ListenHost::PrintDigit(const std::string& symbol, CalendarSpan span)
{
    if (m_format.json)
        return Print(JsonLine()
                         .String("device", m_format.device)
                         .String("symbol", symbol)
                         .Seconds("start", span.start)
                         .Seconds("end", span.end)
                         .Text());
    const std::string stamp = m_format.times ? LocalTime(static_cast<std::time_t>(std::floor(span.start))) : "";
    return Print(stamp + symbol + "\n");
}

bool ListenHost::Print(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), m_out);
    // Flushing after each line lets a reader on a pipe see a code at once, and shows write errors
    // that fwrite only buffered. The flag is not cleared again.
    if (std::fflush(m_out) != 0 || std::ferror(m_out))
        m_bWriteFailed = true;
    return !m_bWriteFailed;
}

std::string ListenHost::LocalTime(std::time_t time)
{
    const std::tm tm = m_clock.LocalTime(time);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S\t", &tm);
    return stamp;
}

std::string ListenHost::Line(const std::string& code, const std::string& name, std::time_t time,
                             std::optional<CalendarSpan> span)
{
    // Names and codes are converted from CP932 for both formats. In text, control characters are
    // escaped as well, so that a tab or line end inside a name cannot break the columns.
    const std::string utf8Name = Cp932ToUtf8(name);
    if (m_format.json) {
        JsonLine json;
        json.String("device", m_format.device).Seconds("time", static_cast<double>(time));
        if (span)
            json.Seconds("start", span->start).Seconds("end", span->end);
        return json.String("code", Cp932ToUtf8(code)).String("name", utf8Name).Text();
    }
    std::string line;
    if (m_format.times)
        line += LocalTime(time);
    line += EscapeControls(Cp932ToUtf8(code));
    if (!utf8Name.empty())
        line += "\t" + EscapeControls(utf8Name);
    return line + "\n";
}

std::string ListenHost::StartupDirectory()
{
    char dir[PATH_MAX];
    return getcwd(dir, sizeof dir) ? std::string(dir) : std::string();
}

} // namespace sorvel::tools
