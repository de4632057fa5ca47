// Running a child program on POSIX systems: posix_spawnp, its output read through a pipe with
// poll, the child killed where it takes too long.
#include "platform/terminal/program_runner.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int commandTimeoutMs = 1000;

}  // namespace

bool RunProgram(const char* const argv[], std::string& output) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with every signal at its default and none blocked, whatever the program
    // ignores or blocks itself.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    // In a process group of its own, so that what it started itself ends with it.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    pid_t child = 0;
    const int spawned =
        posix_spawnp(&child, argv[0], &files, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return false;
    }
    output.clear();
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const auto spentMs = [&start] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return (now.tv_sec - start.tv_sec) * 1000LL + (now.tv_nsec - start.tv_nsec) / 1000000;
    };
    bool ended = false;
    for (;;) {
        const long long spent = spentMs();
        if (spent >= commandTimeoutMs) break;
        pollfd in{pipeEnds[0], POLLIN, 0};
        const int ready = poll(&in, 1, static_cast<int>(commandTimeoutMs - spent));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[512];
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ended = true;
            break;
        }
        if (output.size() < 4096) output.append(buffer, static_cast<size_t>(n));
    }
    close(pipeEnds[0]);
    // The end of its output is not the end of the program: one that closed it and runs on is
    // waited for up to the same bound, then killed with its group, as one that takes too long is
    // (SIGKILL, which no program can ignore), and reaped at once.
    int status = 0;
    // A program that closed its output is about to end as a rule: looked at again soon, then
    // less often.
    pid_t waited = 0;
    long pauseNs = 50 * 1000;
    while (ended && (waited = waitpid(child, &status, WNOHANG)) == 0 &&
           spentMs() < commandTimeoutMs) {
        const timespec pause{0, pauseNs};
        nanosleep(&pause, nullptr);
        pauseNs = std::min(2L * pauseNs, 5L * 1000 * 1000);
    }
    if (waited == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    kill(-child, SIGKILL);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
}
