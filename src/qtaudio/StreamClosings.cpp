// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtaudio/StreamClosings.h"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

namespace sorvel {

namespace {
using Clock = std::chrono::steady_clock;

// Holds the process-wide list of sinks playing out and the time of the latest close. A sink leaves
// the list through its own timer or through CloseStreamsForExit, whichever comes first.
std::optional<Clock::time_point> g_lastClosed;
std::vector<QAudioSink*> g_playingOut; // owned here until closed

void Close(QAudioSink* sink)
{
    sink->stop();
    NoteStreamClosed();
    sink->deleteLater();
}
} // namespace

void NoteStreamClosed()
{
    g_lastClosed = Clock::now();
}

void LetPlayOut(std::unique_ptr<QAudioSink, LaterDeleter> sink, int ms)
{
    QAudioSink* s = sink.release();
    if (!s)
        return;
    g_playingOut.push_back(s);
    // With the sink as context, the timer's call is dropped once the sink is deleted.
    QTimer::singleShot(ms, s, [s] {
        const auto at = std::find(g_playingOut.begin(), g_playingOut.end(), s);
        if (at == g_playingOut.end())
            return;
        g_playingOut.erase(at);
        Close(s);
    });
}

int CloseStreamsForExit(int settleMs)
{
    std::vector<QAudioSink*> sinks;
    // Emptying the list first keeps a timer that still fires from closing its sink again.
    sinks.swap(g_playingOut);
    for (QAudioSink* s : sinks)
        Close(s);
    if (!g_lastClosed)
        return 0;
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *g_lastClosed);
    // With settleMs 300, a close 120 ms ago leaves 180, and one 400 ms ago leaves 0.
    return static_cast<int>(std::max<long long>(0, settleMs - since.count()));
}

} // namespace sorvel
