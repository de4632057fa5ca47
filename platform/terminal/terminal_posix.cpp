// The real terminal on POSIX systems: termios, poll, TIOCGWINSZ and the signal handlers; the
// programs it runs are run by program_runner_posix.cpp.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/terminal/program_runner.h"
#include "platform/terminal/system_terminal.h"

namespace {

// --- What the signal handlers share with the program -------------------------------------------

// The terminal's descriptors: the standard streams, or both the controlling terminal
// (UseControllingTerminal).
volatile sig_atomic_t terminalInput = STDIN_FILENO;
volatile sig_atomic_t terminalOutput = STDOUT_FILENO;
volatile sig_atomic_t resized = 0;
// Set by a continue in the foreground, taken by TakeContinued: the screen has to be shown again.
volatile sig_atomic_t continued = 0;
// The terminal was put back for a stop and has not been taken again yet.
volatile sig_atomic_t suspended = 0;
// Raw mode is what the program wants; rawSettings and foundSettings are then valid.
volatile sig_atomic_t rawWanted = 0;
// The stop signals have our handler (they are left alone where the program started with them
// ignored).
volatile sig_atomic_t stopsHandled = 0;
// A signal that ends the program, kept for TakeEndSignal.
volatile sig_atomic_t endSignal = 0;
// The stops are left to the program (LeaveStops), and the one that came meanwhile.
volatile sig_atomic_t stopsLeft = 0;
volatile sig_atomic_t stopNoted = 0;
termios foundSettings{};
termios rawSettings{};
bool foundValid = false;

void OnTerminalResize(int) {
    resized = 1;
}

// A process in the background must leave the terminal to the foreground job: it writes nothing
// and changes no mode. A descriptor that is no controlling terminal has no foreground.
bool MayTouch(int fd) {
    const pid_t group = tcgetpgrp(fd);
    return group < 0 || group == getpgrp();
}

void WriteAllTo(int fd, const char* bytes, size_t length) {
    while (length > 0) {
        const ssize_t n = write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
}

void WriteAll(const char* bytes, size_t length) {
    WriteAllTo(terminalOutput, bytes, length);
}

// Only async-signal-safe calls from here to the end of the handlers.
void PutTerminalBack() {
    if (suspended) return;
    bool putBack = false;
    if (MayTouch(terminalOutput)) {
        WriteRestoreMadeInAdvance(WriteAll);
        if (stringOpen) stringCut = 1;
        if (lineOpen) WriteAll("\r\n", 2);
        putBack = true;
    }
    if (rawWanted && MayTouch(terminalInput)) {
        tcsetattr(terminalInput, TCSANOW, &foundSettings);
        putBack = true;
    }
    if (putBack) suspended = 1;
}

// Takes the terminal again, whatever became of its modes meanwhile, and asks for the screen to
// be shown again.
void TakeTerminalAgain() {
    if (!MayTouch(terminalOutput) || !MayTouch(terminalInput)) return;
    if (suspended) WriteAll(resumeBytes, static_cast<size_t>(resumeLength));
    // TCSANOW: what was typed meanwhile is read as keys, neither lost nor echoed twice.
    if (rawWanted) tcsetattr(terminalInput, TCSANOW, &rawSettings);
    suspended = 0;
    continued = 1;
}

void SetHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    // The terminal is put back and taken again by one handler at a time.
    for (int other : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGALRM})
        sigaddset(&action.sa_mask, other);
    action.sa_handler = handler;
    sigaction(signal, &action, nullptr);
}

// The signal once more with its default action: the program ends, dumps core or stops as the
// user expects of that signal.
void RaiseAsDefault(int signal) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
}

// How long the key reader has to end the program after a signal left to it.
constexpr unsigned endLeftForSeconds = 1;

// The lines kept for the end, after the terminal is put back.
void SayEndLines() {
    WriteAllTo(STDERR_FILENO, endLineBytes, static_cast<size_t>(endLinesLength));
}

void OnEndSignal(int signal) {
    // Ctrl-C, the user's way out, and any end while the terminal still owes replies are left to
    // the key reader, which ends the program by its own way out: the replies taken in, the lines
    // said at the end asked for again (running a program from here is not safe). A second signal,
    // or the alarm where the program did not read keys within the second, ends it here.
    if ((signal == SIGINT || endLeftToProgram) && endSignal == 0) {
        endSignal = signal;
        alarm(endLeftForSeconds);
        return;
    }
    PutTerminalBack();
    SayEndLines();
    _exit(128 + (signal == SIGALRM && endSignal != 0 ? endSignal : signal));
}

// A library that ends the program with exit() (as Xlib's handlers would) finds the terminal
// taken: it is put back here, as the handlers of the signals that end the program put it back.
void AtExit() {
    if (endedByProgram || !rawWanted) return;
    PutTerminalBack();
    SayEndLines();
}

void OnFatalSignal(int signal) {
    PutTerminalBack();
    RaiseAsDefault(signal);
    _exit(128 + signal);  // only if the default action came back, which it does not
}

void OnContinue(int) {
    const int savedErrno = errno;
    TakeTerminalAgain();
    errno = savedErrno;
}

void OnStopSignal(int signal);

// Puts the terminal back and stops; once continued, the stop's handler is back in place with the
// signal blocked, so that it cannot come again before the caller has taken the terminal back.
void StopUntilContinued(int signal) {
    PutTerminalBack();
    RaiseAsDefault(signal);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_BLOCK, &only, nullptr);
    SetHandler(signal, OnStopSignal);
}

void OnStopSignal(int signal) {
    const int savedErrno = errno;
    // The program takes the window away first, and stops in TakeStop's caller; a second stop
    // before then stops now, with the window as it is.
    if (stopsLeft && stopNoted == 0) {
        stopNoted = signal;
        return;
    }
    stopNoted = 0;
    // Here after the continue, whose handler has run already, or at once where the system does
    // not stop the program (its process group is orphaned): then the terminal is taken back now.
    StopUntilContinued(signal);
    if (suspended) TakeTerminalAgain();
    errno = savedErrno;
}

bool IgnoredAtStart(int signal) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler == SIG_IGN;
}

// --- The real terminal -------------------------------------------------------------------------

class PosixTerminal : public TerminalBackend {
  public:
    bool InputIsTerminal() override { return isatty(terminalInput) == 1; }
    bool OutputIsTerminal() override { return isatty(terminalOutput) == 1; }
    bool InForeground() override { return tcgetpgrp(terminalInput) == getpgrp(); }
    const char* Environment(const char* name) override { return std::getenv(name); }

    bool Write(const char* data, size_t length) override {
        // A job in the background waits to be brought to the foreground before it writes, as
        // the terminal's tostop setting would have it.
        if (stopsHandled && !MayTouch(terminalOutput)) raise(SIGTTOU);
        stringCut = 0;
        while (length > 0) {
            // The terminal was put back in the middle of a picture, whose rest would now come
            // out as text; the picture is drawn afresh after the continue.
            if (stringCut) return true;
            ssize_t n = write(terminalOutput, data, length);
            if (n > 0) {
                data += n;
                length -= static_cast<size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd out{terminalOutput, POLLOUT, 0};
                if (poll(&out, 1, 1000) < 0 && errno != EINTR) return Failed(EPIPE);
            } else {
                return Failed(n < 0 ? errno : EPIPE);
            }
        }
        return true;
    }

    bool OutputClosed() override { return outputClosed; }

    int Read(char* buffer, int capacity, int timeoutMs) override {
        pollfd in{terminalInput, POLLIN, 0};
        int ready = poll(&in, 1, timeoutMs < 0 ? -1 : timeoutMs);
        if (ready < 0) return errno == EINTR ? 0 : -1;
        if (ready == 0) return 0;
        ssize_t n = read(terminalInput, buffer, static_cast<size_t>(capacity));
        if (n < 0) return (errno == EINTR || errno == EAGAIN) ? 0 : -1;
        if (n == 0) return -1;
        return static_cast<int>(n);
    }

    bool GetTerminalSize(TerminalSize& size) override {
        winsize ws{};
        if (ioctl(terminalOutput, TIOCGWINSZ, &ws) != 0 &&
            ioctl(terminalInput, TIOCGWINSZ, &ws) != 0)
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
            if (!foundValid) {
                if (tcgetattr(terminalInput, &foundSettings) != 0) return;
                foundValid = true;
            }
            rawSettings = foundSettings;
            // Signals stay on: Ctrl-C ends the program through its handler in every state.
            rawSettings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
            rawSettings.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON | INLCR | IGNCR);
            rawSettings.c_cc[VMIN] = 1;
            rawSettings.c_cc[VTIME] = 0;
            rawWanted = 1;
            // TCSANOW keeps keys typed ahead: a key pressed while sampling closes the graph.
            tcsetattr(terminalInput, TCSANOW, &rawSettings);
        } else if (foundValid) {
            rawWanted = 0;
            tcsetattr(terminalInput, TCSANOW, &foundSettings);
        }
    }

    bool TakeResize() override {
        if (!resized) return false;
        resized = 0;
        return true;
    }

    int TakeEndSignal() override {
        const int signal = endSignal;
        if (signal != 0) alarm(0);
        endSignal = 0;
        return signal;
    }

    bool TakeContinued() override {
        if (!continued) return false;
        continued = 0;
        return true;
    }

    long long NowMs() override {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    }

    long long NowUs() override {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    }

    bool UseControllingTerminal(std::string& whyNot) override {
        const int fd = open("/dev/tty", O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            whyNot = std::string("/dev/tty: ") + std::strerror(errno);
            return false;
        }
        terminalInput = fd;
        terminalOutput = fd;
        return true;
    }

    bool RunCommand(const char* const argv[], std::string& output) override {
        return RunProgram(argv, output);
    }

    void LeaveStops(bool left) override { stopsLeft = left && stopsHandled; }

    int TakeStop() override {
        const int signal = stopNoted;
        stopNoted = 0;
        return signal;
    }

    void Stop(int signal) override {
        StopUntilContinued(signal);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal);
        sigprocmask(SIG_UNBLOCK, &only, nullptr);
        if (suspended) TakeTerminalAgain();
    }

  private:
    // Nobody reads any more (a closed pipe or terminal), or the output itself failed (a full
    // disk, a file grown too large, an I/O error on a file).
    bool Failed(int error) {
        outputClosed = !(error == ENOSPC || error == EDQUOT || error == EFBIG ||
                         (error == EIO && isatty(terminalOutput) != 1));
        return false;
    }

    bool outputClosed = true;
};

PosixTerminal posixTerminal;

}  // namespace

void InstallSignalHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // A signal the program was started with ignored stays ignored, as the shell asked: a hang-up
    // under nohup, an interrupt or a quit in a background job without job control, which must
    // not stop where nobody can continue it.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        if (!IgnoredAtStart(signal)) SetHandler(signal, OnEndSignal);
    }
    SetHandler(SIGALRM, OnEndSignal);
    if (!IgnoredAtStart(SIGQUIT)) SetHandler(SIGQUIT, OnFatalSignal);
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) SetHandler(signal, OnFatalSignal);
    bool stops = true;
    for (int signal : {SIGTSTP, SIGTTIN, SIGTTOU}) {
        if (IgnoredAtStart(signal)) {
            stops = false;
        } else {
            SetHandler(signal, OnStopSignal);
        }
    }
    stopsHandled = stops;
    SetHandler(SIGCONT, OnContinue);
    SetHandler(SIGWINCH, OnTerminalResize);
    std::signal(SIGPIPE, SIG_IGN);
    std::atexit(AtExit);
}

TerminalBackend& SystemTerminal() {
    return posixTerminal;
}
