// SPDX-License-Identifier: GPL-3.0-or-later
#include "StreamRelay.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

namespace sorvel::tools {

namespace {

bool WriteAll(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

void Feed(const std::string& head, int fd, int out)
{
    // A reader that stops early closes its end: the write fails with EPIPE here instead of
    // the signal ending the program.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    bool open = WriteAll(out, head.data(), head.size());
    char buffer[16384];
    while (open) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        open = WriteAll(out, buffer, static_cast<std::size_t>(got));
    }
    ::close(out);
    ::close(fd);
    // The signal this thread caused stays with it; taken here so it reaches no one else.
    const timespec now{0, 0};
    sigtimedwait(&pipeSignal, nullptr, &now);
}

} // namespace

int StartStreamRelay(std::string head, int fd)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        ::close(fd);
        return -1;
    }
    try {
        std::thread(Feed, std::move(head), fd, ends[1]).detach();
    } catch (const std::system_error&) {
        ::close(ends[0]);
        ::close(ends[1]);
        ::close(fd);
        return -1;
    }
    return ends[0];
}

} // namespace sorvel::tools
