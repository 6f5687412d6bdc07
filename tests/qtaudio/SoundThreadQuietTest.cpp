// SPDX-License-Identifier: GPL-3.0-or-later
// The exit's wait for the sound library's thread: it ends as soon as that thread has been
// quiet for the time asked, and gives up at its limit while the thread keeps running.

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "qtaudio/SoundThreadQuiet.h"

namespace sorvel {
namespace {

using Clock = std::chrono::steady_clock;

// A thread under the sound library's thread name that wakes every few milliseconds, as it
// does while it answers the sound server, until told to sleep.
class BusySoundThread {
  public:
    BusySoundThread()
        : m_thread([this] {
              pthread_setname_np(pthread_self(), "threaded-ml");
              m_named = true;
              while (m_busy)
                  std::this_thread::sleep_for(std::chrono::milliseconds(3));
              std::unique_lock lock(m_mutex);
              m_wake.wait(lock, [this] { return m_stop; });
          })
    {
        while (!m_named)
            std::this_thread::yield();
    }
    ~BusySoundThread()
    {
        m_busy = false;
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    void GoQuiet() { m_busy = false; }

  private:
    std::atomic<bool> m_named{false}, m_busy{true};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false; // under m_mutex
    std::thread m_thread; // last: it starts once the members above exist
};

long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(SoundThreadQuiet, WithoutASoundThreadThereIsNothingToWaitFor)
{
    const auto start = Clock::now();
    EXPECT_TRUE(WaitForSoundThreadQuiet(200, 1000));
    EXPECT_LT(MsSince(start), 200);
}

TEST(SoundThreadQuiet, ABusyThreadIsWaitedForUpToTheLimitThenAQuietOneForTheQuietTime)
{
    BusySoundThread thread;
    auto start = Clock::now();
    EXPECT_FALSE(WaitForSoundThreadQuiet(50, 300));
    EXPECT_GE(MsSince(start), 300);

    thread.GoQuiet();
    start = Clock::now();
    EXPECT_TRUE(WaitForSoundThreadQuiet(50, 3000));
    const long long waited = MsSince(start);
    EXPECT_GE(waited, 50);
    EXPECT_LT(waited, 3000);
}

} // namespace
} // namespace sorvel
