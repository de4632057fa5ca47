// The real terminal on POSIX systems: termios, poll, TIOCGWINSZ and the signal handlers.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/system_terminal.h"

namespace {

// --- The real terminal -------------------------------------------------------------------------

volatile sig_atomic_t resized = 0;

// Only raises a flag, because a signal may arrive in the middle of any other work; TakeResize
// picks it up later from ordinary code.
void OnWindowChange(int) {
    resized = 1;
}

class RealTerminal : public TerminalBackend {
  public:
    bool InputIsTerminal() override { return isatty(STDIN_FILENO) == 1; }
    bool OutputIsTerminal() override { return isatty(STDOUT_FILENO) == 1; }
    // Without a controlling terminal tcgetpgrp gives -1, which equals no process group, so the
    // answer is then false.
    bool InForeground() override { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }
    const char* Environment(const char* name) override { return std::getenv(name); }

    bool Write(const char* data, size_t length) override {
        while (length > 0) {
            ssize_t n = write(STDOUT_FILENO, data, length);
            if (n > 0) {
                data += n;
                length -= static_cast<size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // Output set to non-blocking has no room: wait up to a second and try again. A
                // timeout is no failure, so a terminal that stays full keeps the loop going.
                pollfd out{STDOUT_FILENO, POLLOUT, 0};
                if (poll(&out, 1, 1000) < 0 && errno != EINTR) return false;
            } else {
                return false;
            }
        }
        return true;
    }

    // Gives the number of bytes read, 0 when the time ran out or a signal came in between, and -1
    // at the end of input or on an error. A negative timeout waits without limit.
    int Read(char* buffer, int capacity, int timeoutMs) override {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        int ready = poll(&in, 1, timeoutMs < 0 ? -1 : timeoutMs);
        if (ready < 0) return errno == EINTR ? 0 : -1;
        if (ready == 0) return 0;
        ssize_t n = read(STDIN_FILENO, buffer, static_cast<size_t>(capacity));
        if (n < 0) return (errno == EINTR || errno == EAGAIN) ? 0 : -1;
        if (n == 0) return -1;
        return static_cast<int>(n);
    }

    bool GetWindowSize(WindowSize& size) override {
        winsize ws{};
        // Standard input is asked only where standard output cannot tell, as when it is redirected
        // to a file.
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 && ioctl(STDIN_FILENO, TIOCGWINSZ, &ws) != 0)
            return false;
        if (ws.ws_col == 0 || ws.ws_row == 0) return false;
        size.columns = ws.ws_col;
        size.rows = ws.ws_row;
        size.xPixels = ws.ws_xpixel;
        size.yPixels = ws.ws_ypixel;
        return true;
    }

    void SetRawMode(bool raw) override {
        if (!InputIsTerminal()) return;
        if (raw) {
            // Saved on the first call only: a second SetRawMode(true) would otherwise record the
            // raw mode as the one to put back.
            if (!savedValid) {
                if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
                savedValid = true;
            }
            termios mode = saved;
            // Signals stay on: Ctrl-C ends the program through its handler in every state.
            mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
            // With ICRNL off Enter arrives as "\r", and with IXON off Ctrl-S and Ctrl-Q reach the
            // program.
            mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON | INLCR | IGNCR);
            mode.c_cc[VMIN] = 1;
            mode.c_cc[VTIME] = 0;
            // TCSANOW keeps keys typed ahead: a key pressed while sampling closes the graph.
            tcsetattr(STDIN_FILENO, TCSANOW, &mode);
        } else if (savedValid) {
            tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        }
    }

    bool TakeResize() override {
        if (!resized) return false;
        resized = 0;
        return true;
    }

    long long NowMs() override {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    }

    termios saved{};
    bool savedValid = false;
};

RealTerminal realTerminal;

// Calls only functions allowed in a signal handler, and _exit runs no atexit handlers or
// destructors. The exit code follows the shell's rule: SIGINT, number 2, gives 130.
void OnEndSignal(int signal) {
    if (restoreLength > 0) {
        ssize_t ignored = write(STDOUT_FILENO, restoreBytes, static_cast<size_t>(restoreLength));
        (void)ignored;
    }
    if (realTerminal.savedValid) tcsetattr(STDIN_FILENO, TCSANOW, &realTerminal.saved);
    _exit(128 + signal);
}

}  // namespace

void InstallSignalHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnEndSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    action.sa_handler = OnWindowChange;
    sigaction(SIGWINCH, &action, nullptr);
    // A write to a closed pipe then fails with EPIPE and Write returns false, where the default
    // action would end the program.
    std::signal(SIGPIPE, SIG_IGN);
}

TerminalBackend& SystemTerminal() {
    return realTerminal;
}
