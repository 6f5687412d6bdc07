// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtaudio/SoundThreadQuiet.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace sorvel {

namespace {

using Clock = std::chrono::steady_clock;

// Takes snapshots of the run counters of this process's sound threads and compares them until they
// have stayed equal for the quiet time or the limit runs out. The exit handler goes through the
// same wait with the default times.
constexpr char kSoundThreadName[] = "threaded-ml"; // libpulse's threaded main loop
constexpr auto kPollInterval = std::chrono::milliseconds(2);

// How often each sound thread has been put on a processor so far, by thread id (the third
// field of the task's schedstat).
std::map<std::string, unsigned long long> SoundThreadRuns()
{
    std::map<std::string, unsigned long long> runs;
    std::error_code error;
    // With the error code, a /proc that cannot be opened gives an empty map instead of an
    // exception, and the wait then ends at once.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name != kSoundThreadName)
            continue;
        unsigned long long onCpuNs = 0, waitingNs = 0, timesRun = 0;
        // A thread that ends before this read fails the extraction and is left out.
        if (std::ifstream(task.path() / "schedstat") >> onCpuNs >> waitingNs >> timesRun)
            runs[task.path().filename().string()] = timesRun;
    }
    return runs;
}

void WaitAtExit()
{
    WaitForSoundThreadQuiet();
}

} // namespace

void WaitForSoundThreadQuietAtExit()
{
    static const bool registered = std::atexit(WaitAtExit) == 0;
    (void)registered;
}

bool WaitForSoundThreadQuiet(int quietMs, int limitMs)
{
    const auto start = Clock::now();
    auto runs = SoundThreadRuns();
    if (runs.empty())
        return true;
    auto quietSince = start;
    while (Clock::now() - quietSince < std::chrono::milliseconds(quietMs)) {
        // The limit counts from the start, not from the last activity: with 20 and 500, a thread
        // that runs at 490 ms makes the wait give up at about 500.
        if (Clock::now() - start >= std::chrono::milliseconds(limitMs))
            return false;
        std::this_thread::sleep_for(kPollInterval);
        auto now = SoundThreadRuns();
        // A thread that appears or ends also changes the map and restarts the quiet time.
        if (now != runs) {
            runs = std::move(now);
            quietSince = Clock::now();
        }
    }
    return true;
}

} // namespace sorvel
