// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// sorvel-dtmf as a child process with pipes on its standard input and output, for tests
// that feed a stream while it runs, read its lines as they come, signal it and look at
// its memory. Its standard error goes to a file, for the test to show when it fails.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace sorvel::test {

class ToolProcess {
  public:
    explicit ToolProcess(const std::vector<std::string>& args)
    {
        int in[2], out[2];
        char errPath[] = "/tmp/sorvel-tool-stderr-XXXXXX";
        m_err = mkstemp(errPath);
        if (m_err < 0 || pipe(in) != 0 || pipe(out) != 0)
            return;
        unlink(errPath);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(m_err, 2);
            close(m_err);
            close(in[0]);
            close(in[1]);
            close(out[0]);
            close(out[1]);
            std::vector<std::string> all = {std::string(SORVEL_BUILD_DIR) + "/sorvel-dtmf"};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& a : all)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        m_out = out[0];
        signal(SIGPIPE, SIG_IGN); // a child that died must fail the test, not kill it
    }
    ~ToolProcess()
    {
        CloseInput();
        if (m_out >= 0)
            close(m_out);
        if (m_err >= 0)
            close(m_err);
        if (m_pid > 0 && !m_bReaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    bool Write(const void* data, std::size_t size)
    {
        const char* p = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t n = write(m_in, p, size);
            if (n <= 0)
                return false;
            p += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
    bool Write(const std::vector<int16_t>& samples) { return Write(samples.data(), samples.size() * 2); }
    bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }

    // The write end of the tool's standard input.
    int Input() const { return m_in; }

    void CloseInput()
    {
        if (m_in >= 0)
            close(m_in);
        m_in = -1;
    }

    // Waits up to timeoutMs for a whole line; the lines read so far stay in Output().
    bool WaitForLine(int timeoutMs) { return WaitForLines(1, timeoutMs); }

    // Waits up to timeoutMs for count whole lines in all.
    bool WaitForLines(std::size_t count, int timeoutMs)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (static_cast<std::size_t>(std::count(m_output.begin(), m_output.end(), '\n')) < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count())))
                return false;
        }
        return true;
    }

    // Waits up to timeoutMs until the tool has read everything written to its standard input
    // and every thread of it sleeps: what it was given is taken in, and it waits for more.
    bool WaitUntilInputTaken(int timeoutMs) const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!InputTaken()) {
            if (std::chrono::steady_clock::now() >= until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the poll's step
        }
        return true;
    }

    // Reads to the end of the output and waits for the exit; the exit code, -1 when killed.
    int Finish()
    {
        while (ReadSome(30000)) {
        }
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_bReaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string& Output() const { return m_output; }

    // What the tool has written to its standard error so far.
    std::string Errors() const
    {
        std::string text;
        char buffer[4096];
        for (off_t at = 0;;) {
            const ssize_t n = pread(m_err, buffer, sizeof buffer, at);
            if (n <= 0)
                return text;
            text.append(buffer, static_cast<std::size_t>(n));
            at += n;
        }
    }

    // The peak resident memory so far (VmHWM), in kilobytes; 0 when unknown.
    long PeakKb() const
    {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmHWM:", 0) == 0)
                return std::stol(line.substr(6));
        }
        return 0;
    }

  private:
    bool InputTaken() const
    {
        int unread = 0;
        if (m_in < 0 || ioctl(m_in, FIONREAD, &unread) != 0 || unread > 0)
            return false;
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator(
                 "/proc/" + std::to_string(m_pid) + "/task", error)) {
            std::ifstream stat(task.path() / "stat");
            const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
            const std::size_t name = line.rfind(')'); // the state follows the thread's name
            if (name == std::string::npos || line.size() < name + 3 || line[name + 2] != 'S')
                return false;
        }
        return !error;
    }

    bool ReadSome(int timeoutMs)
    {
        pollfd p{m_out, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = read(m_out, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        m_output.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_err = -1;
    bool m_bReaped = false;
    std::string m_output;
};

} // namespace sorvel::test
