// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGINT and SIGTERM, the stop signals of decode and listen, taken from their default action.
//
// Both programs take them the same way: blocked in every thread and read from a signalfd.
// No handler runs in signal context, so the stop may lock, print and flush like any other
// code, and the descriptor fits either program: listen's event loop watches it beside the
// sound input, decode has a thread wait on it while its own threads sit in a read.

#include <functional>
#include <thread>

namespace sorvel::tools {

class StopSignals {
  public:
    // Blocks both signals in the calling thread and every thread it starts later, so make it
    // before any other thread starts (Qt's among them). Valid() is false when the descriptor
    // cannot be had; errno says why.
    StopSignals();
    // Closes the descriptor and unblocks the signals: one that arrives later has its default
    // action.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool Valid() const { return m_fd >= 0; }
    // Readable once a stop signal has arrived.
    int Descriptor() const { return m_fd; }
    // The stop signal that arrived, or 0; does not wait. Later ones are taken with it.
    int Take();

  private:
    int m_fd = -1;
};

// For a program without an event loop: a thread that waits on the descriptor and runs onStop
// with the signal; the process then ends with the exit status it returns. The stop signals
// must outlive it.
class StopSignalThread {
  public:
    StopSignalThread(StopSignals& source, std::function<int(int signal)> onStop);
    // Ends the wait; a signal taken by then has ended the process already.
    ~StopSignalThread();
    StopSignalThread(const StopSignalThread&) = delete;
    StopSignalThread& operator=(const StopSignalThread&) = delete;

  private:
    std::function<int(int)> m_onStop;
    int m_wake = -1; // an eventfd the destructor writes
    std::thread m_thread;
};

} // namespace sorvel::tools
