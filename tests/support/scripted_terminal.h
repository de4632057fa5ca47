// A terminal for tests: scripted input with virtual time, recorded output, optional replies.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/terminal/terminal.h"
#include "tests/support/program_ended.h"

struct InputChunk {
    std::string bytes;
    int delayMs = 0;      // virtual time before the chunk arrives
    bool stop = false;    // in place of bytes: the program is stopped and continued here
    bool resize = false;  // in place of bytes: the terminal takes the size newSize here
    TerminalSize newSize{};
};

// A change of the terminal's size, and how much had been written when it came.
struct ScriptedResize {
    size_t at = 0;
    TerminalSize from;
    TerminalSize to;
};

// A stop and its continue, as the output stood at each: what the screen showed when the
// program was stopped, and what it shows when the program next reads.
struct ScriptedStop {
    size_t stoppedAt = 0;
    size_t readAgainAt = 0;
};

class ScriptedTerminal : public TerminalBackend {
  public:
    bool inputTerminal = true;
    bool outputTerminal = true;
    bool foreground = true;
    // What the terminal says it can do besides what TERM and LANG in environment say.
    bool repliesWhileTyping = true;
    bool jobControl = true;
    std::map<std::string, std::string> environment{{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}};
    TerminalSize size{80, 25, 0, 0};
    std::deque<InputChunk> input;
    std::string output;
    std::string errors;  // the standard error stream
    long long clock = 0;
    bool resizePending = false;
    bool rawMode = false;
    // How much had been written when raw mode was first taken; npos while it never was.
    size_t writtenBeforeRaw = std::string::npos;
    // When the script runs out: the end of input, or a terminal that stays silent.
    bool endWhenEmpty = true;
    // How much had been written when the end of input was first given: with a silent terminal,
    // the screen the program waits at for a key that does not come. npos while never.
    size_t endedAt = std::string::npos;
    // Answers the programs the program runs (RunCommand), by their arguments; each run is
    // recorded in commandsRun. Without it no program can be run.
    std::function<bool(const std::vector<std::string>& argv, std::string& output)> commandRunner;
    std::vector<std::vector<std::string>> commandsRun;
    // Sees every write; may queue replies as a terminal would.
    std::function<void(const std::string& written, ScriptedTerminal& terminal)> responder;

    void Type(const std::string& bytes, int delayMs = 0) { input.push_back({bytes, delayMs}); }
    // Ctrl-Z at the text screen and fg: the restore the stop writes and the shell's lines go to
    // the output, and the continue is reported.
    void StopAndContinue() { input.push_back({"", 0, true}); }
    std::vector<ScriptedStop> stops;
    // The terminal takes a new size after delayMs of virtual time, and the program is told so.
    void Resize(TerminalSize size, int delayMs = 0) {
        InputChunk chunk;
        chunk.delayMs = delayMs;
        chunk.resize = true;
        chunk.newSize = size;
        input.push_back(chunk);
    }
    std::vector<ScriptedResize> resizes;

    // The program has a controlling terminal, which UseControllingTerminal makes both its input
    // and its output.
    bool controllingTerminal = true;

    bool InputIsTerminal() override { return inputTerminal; }
    bool OutputIsTerminal() override { return outputTerminal; }
    bool InForeground() override { return foreground; }
    const char* Environment(const char* name) override;
    TerminalAbilities Abilities() override;
    bool Write(const char* data, size_t length) override;
    void WriteError(const char* data, size_t length) override { errors.append(data, length); }
    int Read(char* buffer, int capacity, int timeoutMs) override;
    bool GetTerminalSize(TerminalSize& told) override;
    void SetRawMode(bool raw) override {
        if (raw && writtenBeforeRaw == std::string::npos) writtenBeforeRaw = output.size();
        rawMode = raw;
    }
    bool TakeResize() override;
    bool TakeContinued() override;
    long long NowMs() override { return clock; }
    bool UseControllingTerminal(std::string& whyNot) override;
    bool RunCommand(const char* const argv[], std::string& output) override;

  private:
    bool continuePending = false;
};

// Installs a scripted terminal for one test with a fresh run (ResetRunState) and puts the real one
// back afterwards with nothing of the platform's run left (ResetPlatformState); the program's end
// is turned into a ProgramEnded exception carrying the exit code.
class ScriptedTerminalScope {
  public:
    explicit ScriptedTerminalScope(ScriptedTerminal& terminal);
    ~ScriptedTerminalScope();
};
