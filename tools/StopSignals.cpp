// SPDX-License-Identifier: GPL-3.0-or-later
#include "StopSignals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

namespace sorvel::tools {

namespace {

sigset_t StopSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGUSR2); // wakes the thread when the owner is done
    return set;
}

} // namespace

StopSignals::StopSignals(std::function<int(int)> onStop) : m_onStop(std::move(onStop))
{
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    m_thread = std::thread([this, set] {
        int signal = 0;
        if (sigwait(&set, &signal) != 0 || signal == SIGUSR2)
            return;
        const int status = m_onStop(signal);
        std::fflush(nullptr);
        // Other threads may still be inside a read: end without running destructors.
        _exit(status);
    });
}

StopSignals::~StopSignals()
{
    pthread_kill(m_thread.native_handle(), SIGUSR2);
    m_thread.join();
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

} // namespace sorvel::tools
