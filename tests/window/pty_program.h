// A program run in a pseudo-terminal the test holds: its terminal for input, output and errors,
// the environment given, its output read as it comes.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>
#include <termios.h>

struct PtyProgram {
    pid_t pid = -1;
    int master = -1;
    int input = -1;        // where its input is a pipe: the pipe's end the test writes to
    termios startModes{};  // the terminal's modes before the program started
    std::string received;  // everything the program wrote so far
    int exitCode = -1;     // once ended: the exit code, or -1 after a signal or the deadline
    // Started as a job (asJob): the program's own process, whose group has the terminal, under
    // pid, which stands in for its shell and ends as it ends.
    pid_t job = -1;

    ~PtyProgram();
};

// Starts argv in an 80x25 pseudo-terminal in folder. environment replaces the variables of the
// same name and drops those named with an empty value ("DISPLAY="), on top of the test's own;
// where it names one twice, the later one counts. With pipedInput its input is a pipe instead.
// asJob starts it as a shell starts a job, in a process group of its own whose parent is in
// the same session, so that Ctrl-Z stops it.
bool StartInPty(PtyProgram& program, const std::vector<std::string>& argv,
                const std::vector<std::string>& environment, const std::string& folder,
                bool pipedInput = false, bool asJob = false);
// Types the bytes, or writes them into the pipe.
void TypeInto(PtyProgram& program, const std::string& bytes);
// Closes the pipe: the end of its input.
void EndInput(PtyProgram& program);
// Reads until the output holds text count times, at most timeoutMs.
bool AwaitOutput(PtyProgram& program, const std::string& text, int count, int timeoutMs);
// Waits for the end (killing the program after timeoutMs); false if it had to be killed.
bool AwaitEnd(PtyProgram& program, int timeoutMs);
// How often text occurs in the output.
int Occurrences(const std::string& output, const std::string& text);
