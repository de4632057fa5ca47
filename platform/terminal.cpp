/*
 * Gathers output in one buffer, sends it through a backend, and records in state what was changed
 * on the terminal so that it can be undone however the program ends. Terminal() picks the real
 * POSIX terminal and installs the signal handlers on first use, unless SetTerminalBackend chose
 * another before. An orderly end goes through EndProgram and RestoreTerminal; a signal goes to
 * OnEndSignal, which can only write bytes built beforehand. Entering or leaving the alternate
 * screen or an escape string therefore calls PrepareRestoreBytes at once.
 */
#include "platform/terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// --- The real terminal -------------------------------------------------------------------------

volatile sig_atomic_t resized = 0;

// Only sets a flag, as a handler may do little more; TakeResize picks it up in normal code.
void OnWindowChange(int) {
    resized = 1;
}

class RealTerminal : public TerminalBackend {
  public:
    bool InputIsTerminal() override { return isatty(STDIN_FILENO) == 1; }
    bool OutputIsTerminal() override { return isatty(STDOUT_FILENO) == 1; }
    // Without a terminal on the input tcgetpgrp gives -1, which matches no process group, so the
    // answer is false.
    bool InForeground() override { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }
    const char* Environment(const char* name) override { return std::getenv(name); }

    // Loops because write may take only part of the data. A full non-blocking output is polled for
    // up to a second and tried again, with no limit on the tries; other errors give false.
    bool Write(const char* data, size_t length) override {
        while (length > 0) {
            ssize_t n = write(STDOUT_FILENO, data, length);
            if (n > 0) {
                data += n;
                length -= static_cast<size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd out{STDOUT_FILENO, POLLOUT, 0};
                if (poll(&out, 1, 1000) < 0 && errno != EINTR) return false;
            } else {
                return false;
            }
        }
        return true;
    }

    int Read(char* buffer, int capacity, int timeoutMs) override {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        int ready = poll(&in, 1, timeoutMs < 0 ? -1 : timeoutMs);
        // A signal such as a window change interrupts poll; 0, the same as for a timeout, hands
        // control back so that the caller can ask TakeResize.
        if (ready < 0) return errno == EINTR ? 0 : -1;
        if (ready == 0) return 0;
        ssize_t n = read(STDIN_FILENO, buffer, static_cast<size_t>(capacity));
        if (n < 0) return (errno == EINTR || errno == EAGAIN) ? 0 : -1;
        // Ready but without bytes means the end of input, which must not look like a timeout.
        if (n == 0) return -1;
        return static_cast<int>(n);
    }

    bool GetWindowSize(WindowSize& size) override {
        winsize ws{};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 && ioctl(STDIN_FILENO, TIOCGWINSZ, &ws) != 0)
            return false;
        // Zero columns or rows mean the size is unknown; size is then left untouched.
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
            // Saved once, before the first change, so that a later call cannot take raw settings
            // for the original ones.
            if (!savedValid) {
                if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
                savedValid = true;
            }
            termios mode = saved;
            // Signals stay on: Ctrl-C ends the program through its handler in every state.
            mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
            // Without ICRNL Enter arrives as 13, not 10; without IXON Ctrl-S and Ctrl-Q arrive as
            // keys instead of holding the output.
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
        // The monotonic clock does not jump when the system time is set, so differences between
        // two calls hold.
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    }

    termios saved{};
    bool savedValid = false;
};

RealTerminal realTerminal;
TerminalBackend* backend = nullptr;
ExitHook exitHook = nullptr;

// --- State that the restore has to undo --------------------------------------------------------

struct TerminalState {
    bool raw = false;
    bool alternate = false;
    bool inEscapeString = false;
    bool outputBroken = false;
    int outputIsTerminal = -1;  // -1 not yet asked
    int inputIsTerminal = -1;
};

TerminalState state;
std::string outputBuffer;

// The bytes a signal handler writes, kept ready because it may not build them itself.
char restoreBytes[64];
volatile sig_atomic_t restoreLength = 0;

void PrepareRestoreBytes() {
    std::string bytes;
    if (state.inEscapeString) bytes += "\x18\x1b\\";
    if (state.alternate) bytes += "\x1b[0m\x1b[?25h\x1b[?1049l";
    if (OutputUsesEscapes()) bytes += "\x1b[0m\x1b[?25h";
    // Zero first: a signal during the copy then writes nothing rather than a half-changed
    // sequence. The longest case is 3 + 18 + 10 = 31 bytes, within the 64.
    restoreLength = 0;
    std::memcpy(restoreBytes, bytes.data(), bytes.size());
    restoreLength = static_cast<sig_atomic_t>(bytes.size());
}

// Uses only write, tcsetattr and _exit, which a handler may call; outputBuffer is not sent.
// SIGINT, number 2, gives exit status 130.
void OnEndSignal(int signal) {
    if (restoreLength > 0) {
        ssize_t ignored = write(STDOUT_FILENO, restoreBytes, static_cast<size_t>(restoreLength));
        (void)ignored;
    }
    if (realTerminal.savedValid) tcsetattr(STDIN_FILENO, TCSANOW, &realTerminal.saved);
    _exit(128 + signal);
}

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
    // With SIGPIPE ignored, writing to a closed pipe fails with an error, and FlushOutput can end
    // the program through EndProgram.
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

TerminalBackend& Terminal() {
    if (backend == nullptr) {
        InstallSignalHandlers();
        // Must be set before PrepareRestoreBytes, which reaches Terminal() again through
        // OutputUsesEscapes; with backend still null that would recurse without end.
        backend = &realTerminal;
        // From the first use on, an interrupt resets the colours the text screen may have set.
        PrepareRestoreBytes();
    }
    return *backend;
}

// Unsent output and the cached terminal answers belong to the old backend and are dropped. Null
// makes the next Terminal() call choose the real one.
void SetTerminalBackend(TerminalBackend* newBackend) {
    backend = newBackend;
    state = TerminalState{};
    outputBuffer.clear();
    restoreLength = 0;
}

bool OutputIsTerminal() {
    if (state.outputIsTerminal < 0) state.outputIsTerminal = Terminal().OutputIsTerminal();
    return state.outputIsTerminal == 1;
}

bool InputIsTerminal() {
    if (state.inputIsTerminal < 0) state.inputIsTerminal = Terminal().InputIsTerminal();
    return state.inputIsTerminal == 1;
}

const char* Environment(const char* name) {
    return Terminal().Environment(name);
}

bool OutputUsesEscapes() {
    if (!OutputIsTerminal()) return false;
    const char* term = Environment("TERM");
    // An unset TERM counts as able to take escapes; only "dumb" rules them out.
    return term == nullptr || std::strcmp(term, "dumb") != 0;
}

bool LocaleIsUtf8() {
    const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (const char* name : names) {
        const char* value = Environment(name);
        // The first variable that is set and not empty decides alone: LC_ALL=C gives false even
        // with LANG=en_US.UTF-8.
        if (value == nullptr || *value == '\0') continue;
        return std::strstr(value, "UTF-8") != nullptr || std::strstr(value, "utf8") != nullptr ||
               std::strstr(value, "utf-8") != nullptr || std::strstr(value, "UTF8") != nullptr;
    }
    return false;
}

void WriteOutput(std::string_view bytes) {
    if (state.outputBroken) return;
    outputBuffer.append(bytes);
    if (outputBuffer.size() >= 1 << 16) FlushOutput();
}

void FlushOutput() {
    if (outputBuffer.empty() || state.outputBroken) return;
    std::string pending;
    // The buffer is emptied before the write, so nothing is sent twice if a failure leads into
    // EndProgram.
    pending.swap(outputBuffer);
    if (!Terminal().Write(pending.data(), pending.size())) {
        // Nobody reads the output any more: end instead of computing pictures for no one.
        state.outputBroken = true;
        // 141 is 128 + 13, the status of a death by SIGPIPE. As outputBroken is already set,
        // EndProgram skips RestoreTerminal and its further writes.
        EndProgram(141);
    }
}

void EnterRawMode() {
    if (state.raw || !InputIsTerminal()) return;
    Terminal().SetRawMode(true);
    state.raw = true;
}

void LeaveRawMode() {
    if (!state.raw) return;
    Terminal().SetRawMode(false);
    state.raw = false;
}

void EnterAlternateScreen() {
    if (state.alternate || !OutputUsesEscapes()) return;
    WriteOutput("\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J");
    state.alternate = true;
    PrepareRestoreBytes();
}

void LeaveAlternateScreen() {
    if (!state.alternate) return;
    WriteOutput("\x1b[0m\x1b[?25h\x1b[?1049l");
    state.alternate = false;
    PrepareRestoreBytes();
}

void BeginEscapeString() {
    state.inEscapeString = true;
    PrepareRestoreBytes();
}

void EndEscapeString() {
    state.inEscapeString = false;
    PrepareRestoreBytes();
}

void RestoreTerminal() {
    // Goes first, since a terminal still inside a string would take the following sequences as
    // part of it.
    if (state.inEscapeString) WriteOutput("\x18\x1b\\");
    state.inEscapeString = false;
    LeaveAlternateScreen();
    if (OutputUsesEscapes()) WriteOutput("\x1b[0m\x1b[?25h");
    FlushOutput();
    LeaveRawMode();
    PrepareRestoreBytes();
}

void SetExitHook(ExitHook hook) {
    exitHook = hook;
}

void EndProgram(int exitCode) {
    if (!state.outputBroken)
        RestoreTerminal();
    else
        LeaveRawMode();
    // Runs with the terminal already restored; std::exit follows only if the hook returns.
    if (exitHook != nullptr) exitHook(exitCode);
    std::exit(exitCode);
}
