// SPDX-License-Identifier: GPL-3.0-or-later
#include "StopSignals.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <system_error>

namespace sorvel::tools {

namespace {

// Supplies the one signal set that StopSignals blocks, reads through its signalfd and finally
// unblocks. StopSignalThread polls that descriptor together with an eventfd: a signal ends the
// process through onStop, while the destructor's write to the eventfd ends only the thread.
sigset_t StopSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

StopSignals::StopSignals()
{
    const sigset_t set = StopSet();
    // Blocking is what keeps a signal pending for the signalfd; unblocked, it would take its
    // default action.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    m_fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

StopSignals::~StopSignals()
{
    if (m_fd >= 0)
        close(m_fd);
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

int StopSignals::Take()
{
    int signal = 0;
    signalfd_siginfo info;
    // The descriptor does not block, so the loop ends once nothing is pending; the first signal
    // read is the one returned.
    while (read(m_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (signal == 0)
            signal = static_cast<int>(info.ssi_signo);
    }
    return signal;
}

StopSignalThread::StopSignalThread(StopSignals& source, std::function<int(int)> onStop)
    : m_onStop(std::move(onStop)), m_wake(eventfd(0, EFD_CLOEXEC))
{
    if (m_wake < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    // Started last, because the thread uses both m_onStop and m_wake.
    m_thread = std::thread([this, &source] {
        pollfd waits[] = {{source.Descriptor(), POLLIN, 0}, {m_wake, POLLIN, 0}};
        for (;;) {
            if (poll(waits, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            // A signal that came with the end of the run is still the user's stop.
            if (const int signal = source.Take(); signal != 0) {
                const int status = m_onStop(signal);
                // _exit does not flush stdio, so buffered output is written out here.
                std::fflush(nullptr);
                // Other threads may still be inside a read: end without running destructors.
                _exit(status);
            }
            if (waits[1].revents != 0)
                return;
        }
    });
}

StopSignalThread::~StopSignalThread()
{
    const uint64_t one = 1;
    if (write(m_wake, &one, sizeof one) != static_cast<ssize_t>(sizeof one))
        std::perror("sorvel-dtmf: cannot end the signal thread");
    // The thread polls m_wake until it returns, so the descriptor is closed only after the join.
    m_thread.join();
    close(m_wake);
}

} // namespace sorvel::tools
