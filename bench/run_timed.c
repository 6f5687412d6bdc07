// SPDX-License-Identifier: GPL-3.0-or-later
/* run_timed: runs a command with its standard output sent to a file and measures it.
 *
 * usage: run_timed TIMES.txt OUT.txt COMMAND [ARGS...]
 * Appends "WALL USER SYS" (seconds) to TIMES.txt: wall time on the monotonic clock from
 * just before fork to just after the child is reaped, CPU times from the child's rusage.
 * Exits with the command's status (126/127 when it cannot be started, 128+N on signal N).
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Seconds(const struct timeval* tv)
{
    return (double)tv->tv_sec + (double)tv->tv_usec / 1e6;
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: run_timed TIMES.txt OUT.txt COMMAND [ARGS...]\n");
        return 2;
    }
    const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        perror(argv[2]);
        return 2;
    }
    struct timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    const pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        return 2;
    }
    if (pid == 0) {
        dup2(out, STDOUT_FILENO);
        execvp(argv[3], argv + 3);
        fprintf(stderr, "run_timed: cannot run %s: %s\n", argv[3], strerror(errno));
        _exit(errno == ENOENT ? 127 : 126);
    }
    int status = 0;
    struct rusage ru;
    while (wait4(pid, &status, 0, &ru) < 0) {
        if (errno != EINTR) {
            perror("wait4");
            return 2;
        }
    }
    clock_gettime(CLOCK_MONOTONIC, &t1);
    close(out);
    const double wall = (double)(t1.tv_sec - t0.tv_sec) + (double)(t1.tv_nsec - t0.tv_nsec) / 1e9;
    FILE* times = fopen(argv[1], "a");
    if (times == NULL ||
        fprintf(times, "%.6f %.6f %.6f\n", wall, Seconds(&ru.ru_utime), Seconds(&ru.ru_stime)) < 0 ||
        fclose(times) != 0) {
        fprintf(stderr, "run_timed: cannot write %s\n", argv[1]);
        return 2;
    }
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
