// Xvfb started and ended by the test.
#include "tests/window/xvfb_server.h"

#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/child_program.h"

// Runs Xvfb as a child process and learns its display through a pipe. StartXvfb spawns the
// program, keeps its pid in the server record, then reads until a whole line has come and turns it
// into a display name. When no line comes, it calls StopXvfb itself, so a caller owes a stop only
// after success.
extern char** environ;

bool StartXvfb(XvfbServer& server, int width, int height, std::string& whyNot) {
    int ready[2] = {-1, -1};
    if (pipe2(ready, O_CLOEXEC) != 0) {
        whyNot = "no pipe";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The display number comes on descriptor 3; Xvfb's chatter goes nowhere.
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const char* argv[] = {"Xvfb",         "-displayfd", "3",   "-screen",  "0",
                          screen.c_str(), "-nolisten",  "tcp", "-noreset", nullptr};
    pid_t pid = -1;
    const int failed =
        posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must go before the loop below: with it open, an Xvfb that exits early
    // would never show as end of file, and the wait would last the full 20 seconds.
    close(ready[1]);
    if (failed != 0) {
        close(ready[0]);
        whyNot =
            "Xvfb cannot be started (Debian's package xvfb): " + std::string(std::strerror(failed));
        return false;
    }
    server.pid = pid;
    std::string number;
    const long long deadline = NowMs() + 20000;
    // The number may arrive in pieces, so only the newline ends it: "1" may be the start of
    // "12\n", which gives ":12".
    while (number.find('\n') == std::string::npos && NowMs() < deadline) {
        pollfd wait{ready[0], POLLIN, 0};
        if (poll(&wait, 1, 100) <= 0) continue;
        char buffer[16];
        const ssize_t n = read(ready[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<size_t>(n));
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        StopXvfb(server);
        whyNot = "Xvfb did not say its display";
        return false;
    }
    server.display = ":" + number.substr(0, number.find('\n'));
    return true;
}

void StopXvfb(XvfbServer& server) {
    // A pid of 0 or -1 would make kill signal a whole group of processes. This also makes a second
    // stop harmless.
    if (server.pid <= 0) return;
    kill(server.pid, SIGTERM);
    int status = 0;
    waitpid(server.pid, &status, 0);
    server.pid = -1;
}
