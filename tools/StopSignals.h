// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGINT and SIGTERM taken out of the hands of the default action and given to a thread of
// their own, which runs the stop function: a stream that is waiting for input is ended in
// an orderly way (the code in progress printed) whatever the reading thread is doing.

#include <functional>
#include <thread>

namespace sorvel::tools {

class StopSignals {
  public:
    // Blocks both signals in the calling thread and every thread it starts later, so call
    // it before starting other threads. onStop runs on the signal thread with the signal; the
    // process ends with the exit status it returns.
    explicit StopSignals(std::function<int(int signal)> onStop);
    // Unblocks the signals again: a signal that arrives later has its default action.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

  private:
    std::function<int(int)> m_onStop;
    std::thread m_thread;
};

} // namespace sorvel::tools
