// The program in a pseudo-terminal of the test's own.
#include "tests/window/pty_program.h"

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "tests/support/child_program.h"

// Runs a program on the far side of a pseudo-terminal and gathers what it writes. StartInPty opens
// the terminal, builds the environment and forks; the caller then types and waits through the same
// PtyProgram. Output enters received only while AwaitOutput or AwaitEnd is reading. AwaitEnd reaps
// the child and sets pid to -1, which tells the destructor that nothing is left to kill.
extern char** environ;

namespace {

// Adds at most one chunk to received. False means a timeout, an error or the end of the output
// alike, so callers keep their own deadlines.
bool ReadSome(PtyProgram& program, int timeoutMs) {
    pollfd ready{program.master, POLLIN, 0};
    if (poll(&ready, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(program.master, buffer, sizeof buffer);
    if (n <= 0) return false;
    program.received.append(buffer, static_cast<size_t>(n));
    return true;
}

std::string NameOf(const std::string& variable) {
    return variable.substr(0, variable.find('='));
}

}  // namespace

PtyProgram::~PtyProgram() {
    // The job goes first, while its waiting shell still exists. After AwaitEnd pid is -1 and job
    // is left alone, since its number may by then belong to another process.
    if (job > 0 && pid > 0) kill(job, SIGKILL);
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
    if (input >= 0) close(input);
}

namespace {

// The child as a shell would run the job: in a group of its own that has the terminal, its end
// passed on as the shell's own.
[[noreturn]] void RunAsJob(char* const args[], char* const envp[], int terminal) {
    int ready[2];
    if (pipe(ready) != 0) _exit(126);
    const pid_t job = fork();
    if (job < 0) _exit(126);
    if (job == 0) {
        close(ready[1]);
        // The job waits here for its go-byte, so it cannot run the program before its group exists
        // and has the terminal. End of file instead of the byte means the shell side failed.
        char go;
        if (read(ready[0], &go, 1) != 1) _exit(126);
        execve(args[0], args, envp);
        _exit(127);
    }
    setpgid(job, job);
    tcsetpgrp(terminal, job);
    close(ready[0]);
    if (write(ready[1], "g", 1) != 1) _exit(126);
    int status = 0;
    // Without WUNTRACED a job stopped by Ctrl-Z does not end this wait.
    while (waitpid(job, &status, 0) < 0) {
    }
    // A job killed by signal 9 ends the shell with 128 + 9 = 137.
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

}  // namespace

bool StartInPty(PtyProgram& program, const std::vector<std::string>& argv,
                const std::vector<std::string>& environment, const std::string& folder,
                bool pipedInput, bool asJob) {
    int pipe[2] = {-1, -1};
    // Close-on-exec keeps the write end out of the program, which would otherwise hold its own
    // input open and never see its end.
    if (pipedInput && pipe2(pipe, O_CLOEXEC) != 0) return false;
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) return false;
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    ioctl(slave, TIOCSWINSZ, &size);
    if (tcgetattr(slave, &program.startModes) != 0) return false;

    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        bool replaced = LeftOutOfTheProgramsEnvironment(*variable);
        for (const std::string& given : environment) replaced |= NameOf(given) == NameOf(*variable);
        if (!replaced) variables.push_back(*variable);
    }
    for (size_t i = 0; i < environment.size(); ++i) {
        // A later one of the same name wins.
        bool later = false;
        for (size_t j = i + 1; j < environment.size(); ++j)
            later |= NameOf(environment[j]) == NameOf(environment[i]);
        // "DISPLAY=" has 8 characters and its name 7, so 8 > 8 fails and the variable is dropped;
        // "TERM=xterm" passes with 10 > 5.
        if (!later && environment[i].size() > NameOf(environment[i]).size() + 1)
            variables.push_back(environment[i]);
    }
    std::vector<char*> envp;
    // These pointers reach into the strings of variables, which must not change from here until
    // execve.
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = argv;
    std::vector<char*> args;
    for (std::string& word : words) args.push_back(word.data());
    args.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // Blocked signals and an ignored SIGPIPE would survive execve, so both are reset for the
        // program.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGPIPE, SIG_DFL);
        if (chdir(folder.c_str()) != 0) _exit(126);
        // Only a session leader without a terminal can take one as its controlling terminal, so
        // setsid comes before TIOCSCTTY.
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(pipedInput ? pipe[0] : slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        if (asJob) RunAsJob(args.data(), envp.data(), slave);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    // With the test's copy closed, reading the master fails once the last process using the
    // terminal is gone.
    close(slave);
    if (pipedInput) close(pipe[0]);
    program.pid = pid;
    program.master = master;
    program.input = pipe[1];
    if (asJob) {
        // The job is the shell's only child.
        const long long deadline = NowMs() + 5000;
        while (program.job <= 0 && NowMs() < deadline) {
            std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                                   "/children");
            pid_t child = -1;
            if (children >> child) program.job = child;
            if (program.job <= 0) poll(nullptr, 0, 5);
        }
        if (program.job <= 0) return false;
    }
    return true;
}

void TypeInto(PtyProgram& program, const std::string& bytes) {
    // Bytes sent through the master pass the terminal's modes, so "\x03" can raise an interrupt;
    // in a pipe they stay plain data.
    const int to = program.input >= 0 ? program.input : program.master;
    if (write(to, bytes.data(), bytes.size()) < 0) return;
}

void EndInput(PtyProgram& program) {
    if (program.input >= 0) close(program.input);
    program.input = -1;
}

bool AwaitOutput(PtyProgram& program, const std::string& text, int count, int timeoutMs) {
    const long long deadline = NowMs() + timeoutMs;
    // Counts over everything received since the start, so waiting for a second prompt takes a
    // count of 2.
    while (Occurrences(program.received, text) < count) {
        if (NowMs() > deadline) return false;
        ReadSome(program, 50);
    }
    return true;
}

bool AwaitEnd(PtyProgram& program, int timeoutMs) {
    const long long deadline = NowMs() + timeoutMs;
    int status = 0;
    for (;;) {
        // Reading goes on while waiting, because a program blocked on a full terminal could never
        // end.
        ReadSome(program, 20);
        if (waitpid(program.pid, &status, WNOHANG) == program.pid) break;
        if (NowMs() > deadline) {
            if (program.job > 0) kill(program.job, SIGKILL);
            kill(program.pid, SIGKILL);
            waitpid(program.pid, &status, 0);
            program.pid = -1;
            return false;
        }
    }
    program.pid = -1;
    // Output written just before the end may still be in the terminal.
    while (ReadSome(program, 100)) {
    }
    program.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

int Occurrences(const std::string& output, const std::string& text) {
    int count = 0;
    // Stepping by one character counts overlapping matches: "aa" occurs twice in "aaa".
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
        ++count;
    return count;
}
