// The built program as a job of a shell with job control: Ctrl-Z, fg, bg and background stops.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "tests/support/child_program.h"
#include "tests/support/vt_screen.h"

extern char** environ;

namespace {

// What the shell reports of its job.
struct JobEvent {
    char kind;  // 'p' started (value: its pid), 's' stopped, 'c' continued, 'x' exited, 'k' killed
    int value;  // the signal or the exit code
};

// The shell, in the process forked for it: only calls that are safe between fork and exec. It
// owns the terminal, starts the program as a job of its own process group and then does what
// the test tells it: 'f' fg, 'b' bg, 'w' wait for the job's next change and report it.
[[noreturn]] void RunShell(const char* terminalName, bool foreground, int commands, int events,
                           const char* directory, char* const envp[]) {
    auto report = [events](char kind, int value) {
        const JobEvent event{kind, value};
        if (write(events, &event, sizeof event) != sizeof event) _exit(123);
    };
    setsid();
    const int tty = open(terminalName, O_RDWR);
    if (tty < 0 || ioctl(tty, TIOCSCTTY, 0) != 0) _exit(120);
    // As in every shell with job control, the terminal's stop signals are not for the shell.
    signal(SIGTTOU, SIG_IGN);
    signal(SIGTTIN, SIG_IGN);
    signal(SIGTSTP, SIG_IGN);
    int go[2];
    if (pipe(go) != 0) _exit(121);
    const pid_t program = fork();
    if (program == 0) {
        setpgid(0, 0);
        char ready;
        if (read(go[0], &ready, 1) != 1) _exit(125);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int s : programSignals) signal(s, SIG_DFL);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (chdir(directory) != 0) _exit(126);
        for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(tty, fd);
        char programName[] = "krivka";
        char* argv[] = {programName, nullptr};
        execve(KRIVKA_BINARY, argv, envp);
        _exit(127);
    }
    setpgid(program, program);
    if (foreground) tcsetpgrp(tty, program);
    if (write(go[1], "g", 1) != 1) _exit(124);
    report('p', program);
    char command;
    while (read(commands, &command, 1) == 1) {
        if (command == 'f') {
            tcsetpgrp(tty, program);
            kill(-program, SIGCONT);
        } else if (command == 'b') {
            kill(-program, SIGCONT);
        } else if (command == 'w') {
            int status = 0;
            if (waitpid(program, &status, WUNTRACED | WCONTINUED) != program) _exit(122);
            if (WIFSTOPPED(status)) {
                tcsetpgrp(tty, getpgrp());
                report('s', WSTOPSIG(status));
            } else if (WIFCONTINUED(status)) {
                report('c', 0);
            } else if (WIFEXITED(status)) {
                report('x', WEXITSTATUS(status));
                _exit(0);
            } else {
                report('k', WTERMSIG(status));
                _exit(0);
            }
        }
    }
    kill(-program, SIGKILL);
    _exit(0);
}

// In a pseudo-terminal of its own, under a shell of the simplest kind (as dash): it takes the
// terminal back when the job stops and touches neither its modes nor its screen, so whatever the
// terminal shows while the job is stopped is the program's doing.
class JobControl : public testing::Test {
  protected:
    JobControl() {
        signal(SIGPIPE, SIG_IGN);
        directory = MakeTemporaryFolder("krivka-job");
        EXPECT_FALSE(directory.empty()) << "no temporary directory";
        std::filesystem::copy_file(KRIVKA_SOURCE_DIR "/help.txt", directory + "/help.txt");
    }

    ~JobControl() override {
        if (!ended && program > 0) kill(program, SIGKILL);
        if (shell > 0) {
            kill(shell, SIGKILL);
            waitpid(shell, nullptr, 0);
        }
        for (int fd : {master, terminal, commands, events}) {
            if (fd >= 0) close(fd);
        }
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    // Starts the shell on a new 80x25 pseudo-terminal, and the program in it as a job in the
    // foreground or in the background. The terminal's modes are taken before.
    void Start(bool foreground) {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        terminalName = ptsname(master);
        terminal = open(terminalName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(terminal, 0);
        winsize size{};
        size.ws_col = 80;
        size.ws_row = 25;
        ioctl(terminal, TIOCSWINSZ, &size);
        ASSERT_EQ(tcgetattr(terminal, &found), 0);
        int toShell[2], fromShell[2];
        ASSERT_EQ(pipe2(toShell, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(fromShell, O_CLOEXEC), 0);

        std::vector<std::string> environment;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string entry = *variable;
            if (!LeftOutOfTheProgramsEnvironment(entry) && entry.rfind("TERM=", 0) != 0)
                environment.push_back(entry);
        }
        environment.push_back("TERM=xterm-256color");
        environment.push_back("KRIVKA_DISPLAY=braille");
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);

        shell = fork();
        ASSERT_GE(shell, 0);
        if (shell == 0) {
            RunShell(terminalName.c_str(), foreground, toShell[0], fromShell[1], directory.c_str(),
                     envp.data());
        }
        close(toShell[0]);
        close(fromShell[1]);
        commands = toShell[1];
        events = fromShell[0];
        JobEvent started{};
        ASSERT_TRUE(NextEvent(started));
        ASSERT_EQ(started.kind, 'p');
        program = started.value;
    }

    // True once something was read; false when nothing came within timeoutMs.
    bool ReadSome(int timeoutMs) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) <= 0) return false;
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) return false;
        received.append(buffer, static_cast<size_t>(n));
        return true;
    }

    bool WaitForOutput(const std::function<bool(const std::string&)>& condition) {
        const long long deadline = NowMs() + giveUpMs;
        while (!condition(received)) {
            if (NowMs() > deadline) return false;
            ReadSome(100);
        }
        return true;
    }

    // The screen as the output so far leaves it.
    VtScreen Screen() const {
        VtScreen screen(80, 25);
        screen.Feed(received);
        return screen;
    }

    // The screen just before the first occurrence of text in the output.
    VtScreen ScreenBefore(const std::string& text) const {
        VtScreen screen(80, 25);
        screen.Feed(received.substr(0, received.find(text)));
        return screen;
    }

    std::string CursorLine() const {
        const VtScreen screen = Screen();
        return screen.Row(screen.CursorRow());
    }

    bool WaitForScreen(const std::function<bool(const VtScreen&)>& condition) {
        return WaitForOutput([&](const std::string&) { return condition(Screen()); });
    }

    bool Raw() const {
        termios now{};
        return tcgetattr(terminal, &now) == 0 && (now.c_lflag & ICANON) == 0;
    }

    bool WaitForRawMode() {
        const long long deadline = NowMs() + giveUpMs;
        while (!Raw()) {
            if (NowMs() > deadline) return false;
            ReadSome(10);
        }
        return true;
    }

    void Type(const std::string& keys) {
        ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    void Tell(char command) { ASSERT_EQ(write(commands, &command, 1), 1); }

    bool NextEvent(JobEvent& event) {
        const long long deadline = NowMs() + giveUpMs;
        while (NowMs() < deadline) {
            pollfd ready[2] = {{events, POLLIN, 0}, {master, POLLIN, 0}};
            if (poll(ready, 2, 100) <= 0) continue;
            if (ready[1].revents & POLLIN) ReadSome(0);
            if (ready[0].revents & (POLLIN | POLLHUP))
                return read(events, &event, sizeof event) == sizeof event;
        }
        return false;
    }

    // The job's next change, as the shell sees it.
    void ExpectChange(char kind, int value) {
        Tell('w');
        JobEvent event{};
        ASSERT_TRUE(NextEvent(event)) << "no change of the job";
        EXPECT_EQ(event.kind, kind) << "value " << event.value;
        EXPECT_EQ(event.value, value) << "kind " << event.kind;
        if (event.kind == 'x' || event.kind == 'k') ended = true;
    }

    // The terminal's modes are those it had before the program started.
    void ExpectModesAsFound() {
        termios now{};
        ASSERT_EQ(tcgetattr(terminal, &now), 0);
        EXPECT_EQ(now.c_lflag, found.c_lflag);
        EXPECT_EQ(now.c_iflag, found.c_iflag);
        EXPECT_EQ(now.c_oflag, found.c_oflag);
    }

    std::string Tail() const { return ::Tail(received); }

    std::string directory;
    std::string terminalName;
    int master = -1;
    int terminal = -1;
    int commands = -1;
    int events = -1;
    pid_t shell = -1;
    pid_t program = -1;
    bool ended = false;
    termios found{};
    std::string received;
};

std::vector<std::string> AllRows(const VtScreen& screen) {
    std::vector<std::string> rows;
    for (int row = 1; row <= 25; ++row) rows.push_back(screen.Row(row));
    return rows;
}

bool HasBraille(const std::string& out, size_t from) {
    return out.find('\xe2', from) != std::string::npos;
}

TEST_F(JobControl, CtrlZAtThePromptPutsTheTerminalBackAndFgShowsTheLineAgain) {
    Start(true);
    ASSERT_TRUE(WaitForOutput([](const std::string& out) { return Count(out, prompt) == 1; }));
    ASSERT_TRUE(WaitForRawMode());
    Type("sin");
    ASSERT_TRUE(WaitForScreen([](const VtScreen& s) { return s.Row(5) == "f(x):=sin"; }));

    const size_t stop = received.size();
    Type("\x1a");
    ExpectChange('s', SIGTSTP);
    ExpectModesAsFound();
    // The line is ended, so that the shell writes below it.
    ASSERT_TRUE(WaitForScreen([](const VtScreen& s) { return s.CursorRow() == 6; })) << Tail();
    VtScreen stopped = Screen();
    EXPECT_EQ(stopped.Row(5), "f(x):=sin");
    EXPECT_EQ(stopped.FirstColoredCell(), "") << "the program's colours kept while it is stopped";
    EXPECT_EQ(stopped.CursorColumn(), 1);
    EXPECT_TRUE(stopped.CursorVisible());
    EXPECT_FALSE(stopped.OnAlternateScreen());
    EXPECT_EQ(received.find("\x1b[?1049h", stop), std::string::npos);

    // Typed while stopped: the terminal echoes it, the program reads it once it is back.
    Type(" x");
    Tell('f');
    ExpectChange('c', 0);
    ASSERT_TRUE(WaitForRawMode()) << "raw mode not taken again";
    ASSERT_TRUE(WaitForOutput([&](const std::string&) { return CursorLine() == "f(x):=sin x"; }))
        << "the line was not shown again as typed; " << Tail();
    EXPECT_EQ(Screen().CursorColumn(), 12);

    Type("\r");
    ASSERT_TRUE(WaitForOutput([](const std::string& out) {
        const size_t graph = out.find("\x1b[?1049h");
        return graph != std::string::npos && HasBraille(out, graph);
    })) << Tail();
    // A stop draws the text screen again in the terminal's colours: the prompts are counted
    // from the graph on.
    const size_t graphShown = received.size();
    Type("q");
    ASSERT_TRUE(WaitForOutput([graphShown](const std::string& out) {
        return Count(out.substr(graphShown), prompt) == 1;
    }));
    ASSERT_TRUE(WaitForRawMode());
    Type("\r");
    ExpectChange('x', 0);
}

// The restore of the stop erases what stands below the prompt, the help text with it: fg draws
// the whole intro again as it stood, the help from what was read before, though help.txt is gone
// by then.
TEST_F(JobControl, CtrlZAtThePromptThenFgShowsTheWholeIntroAgain) {
    Start(true);
    ASSERT_TRUE(WaitForOutput([](const std::string& out) { return Count(out, prompt) == 1; }));
    ASSERT_TRUE(WaitForRawMode());
    Type("sin");
    ASSERT_TRUE(WaitForScreen([](const VtScreen& s) { return s.Row(5) == "f(x):=sin"; }));
    const VtScreen before = Screen();
    ASSERT_NE(before.Row(10), "") << "no help below the prompt";
    std::filesystem::remove(directory + "/help.txt");

    Type("\x1a");
    ExpectChange('s', SIGTSTP);
    ASSERT_TRUE(WaitForScreen([](const VtScreen& s) { return s.CursorRow() == 6; })) << Tail();
    EXPECT_EQ(Screen().Row(10), "") << "the stop left the help on the screen";
    Tell('f');
    ExpectChange('c', 0);
    ASSERT_TRUE(WaitForRawMode()) << "raw mode not taken again";
    const bool asBefore = WaitForScreen([&](const VtScreen& s) {
        return AllRows(s) == AllRows(before) && s.CursorRow() == 5 && s.CursorColumn() == 10;
    });
    const VtScreen back = Screen();
    ASSERT_TRUE(asBefore) << "before:\n" << before.Dump() << "after fg:\n" << back.Dump();
    for (int row : {1, 3, 5, 10, 25})
        EXPECT_EQ(back.ColorAt(1, row), before.ColorAt(1, row)) << "row " << row;
    EXPECT_EQ(back.ColorAt(7, 5), before.ColorAt(7, 5)) << "the typed text";

    // Ctrl-U and Enter: the line was there to be edited, and an empty one ends.
    Type("\x15\r");
    ExpectChange('x', 0);
}

TEST_F(JobControl, CtrlZOnTheGraphLeavesItsScreenAndFgShowsTheGraphAgain) {
    Start(true);
    ASSERT_TRUE(WaitForOutput([](const std::string& out) { return Count(out, prompt) == 1; }));
    ASSERT_TRUE(WaitForRawMode());
    Type("sin(x)\r");
    ASSERT_TRUE(WaitForOutput([](const std::string& out) {
        const size_t graph = out.find("\x1b[?1049h");
        return graph != std::string::npos && HasBraille(out, graph);
    })) << Tail();

    Type("\x1a");
    ExpectChange('s', SIGTSTP);
    ExpectModesAsFound();
    ASSERT_TRUE(WaitForScreen([](const VtScreen& s) { return !s.OnAlternateScreen(); })) << Tail();
    const size_t stop = received.size();
    VtScreen stopped = Screen();
    EXPECT_TRUE(stopped.CursorVisible());
    EXPECT_EQ(stopped.Row(5), "f(x):=sin(x)");
    EXPECT_EQ(stopped.FirstColoredCell(), "") << "the program's colours kept while it is stopped";
    EXPECT_EQ(stopped.CursorRow(), 6);
    EXPECT_EQ(stopped.CursorColumn(), 1);

    Tell('f');
    ExpectChange('c', 0);
    ASSERT_TRUE(WaitForRawMode()) << "raw mode not taken again";
    // Back on the graph's screen, with the graph drawn there again and the cursor hidden.
    ASSERT_TRUE(WaitForOutput([stop](const std::string& out) {
        const size_t graph = out.find("\x1b[?1049h", stop);
        return graph != std::string::npos && HasBraille(out, graph);
    })) << Tail();
    VtScreen back = Screen();
    EXPECT_TRUE(back.OnAlternateScreen());
    EXPECT_FALSE(back.CursorVisible());

    // A key closes the graph as ever, and reaches no prompt; the stop drew the text screen again
    // in the terminal's colours, so the prompts are counted from the graph on.
    const size_t graphShown = received.size();
    Type("q");
    ASSERT_TRUE(WaitForOutput([graphShown](const std::string& out) {
        return Count(out.substr(graphShown), prompt) == 1;
    }));
    ASSERT_TRUE(WaitForRawMode());
    EXPECT_EQ(CursorLine(), "f(x):=");
    Type("\r");
    ExpectChange('x', 0);
}

TEST_F(JobControl, InTheBackgroundTheJobTouchesNeitherModesNorScreen) {
    Start(true);
    ASSERT_TRUE(WaitForOutput([](const std::string& out) { return Count(out, prompt) == 1; }));
    ASSERT_TRUE(WaitForRawMode());
    Type("\x1a");
    ExpectChange('s', SIGTSTP);
    ASSERT_TRUE(WaitForScreen([](const VtScreen& s) { return s.CursorRow() == 6; })) << Tail();
    const std::string atTheStop = received;

    // bg: the job runs on in the background and waits for input it may not read.
    Tell('b');
    ExpectChange('c', 0);
    kill(program, SIGTTOU);
    ExpectChange('s', SIGTTOU);
    ExpectModesAsFound();
    Tell('b');
    ExpectChange('c', 0);
    // A line for the shell, which the shell leaves unread: the job tries to read it and is
    // stopped by the terminal.
    Type("1\r");
    ExpectChange('s', SIGTTIN);
    ExpectModesAsFound();
    while (ReadSome(100)) {
    }
    // Nothing came from the job meanwhile; the line is the terminal's own echo.
    EXPECT_EQ(received, atTheStop + "1\r\n") << Tail();

    // fg: the job reads that line, once, and plots it.
    Tell('f');
    ExpectChange('c', 0);
    ASSERT_TRUE(WaitForOutput([](const std::string& out) {
        const size_t graph = out.find("\x1b[?1049h");
        return graph != std::string::npos && HasBraille(out, graph);
    })) << Tail();
    // The intro stands again as it was, with the line at its prompt.
    const VtScreen intro = ScreenBefore("\x1b[?1049h");
    EXPECT_EQ(intro.Row(5), "f(x):=1");
    EXPECT_EQ(intro.Row(7), "");
    ASSERT_TRUE(WaitForRawMode());
    const size_t graphShown = received.size();
    Type("q");
    ASSERT_TRUE(WaitForOutput([graphShown](const std::string& out) {
        return Count(out.substr(graphShown), prompt) == 1;
    }));
    ASSERT_TRUE(WaitForRawMode());
    Type("\r");
    ExpectChange('x', 0);
}

TEST_F(JobControl, StartedInTheBackgroundItWaitsForTheForeground) {
    Start(false);
    ExpectChange('s', SIGTTOU);
    ExpectModesAsFound();
    while (ReadSome(100)) {
    }
    EXPECT_EQ(received, "") << "written from the background";
    Tell('f');
    ExpectChange('c', 0);
    ASSERT_TRUE(WaitForOutput([&](const std::string& out) {
        return Count(out, prompt) >= 1 && Screen().Row(5) == prompt;
    })) << Tail();
    ASSERT_TRUE(WaitForRawMode());
    Type("\r");
    ExpectChange('x', 0);
}

}  // namespace
