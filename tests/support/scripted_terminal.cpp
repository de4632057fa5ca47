// The scripted terminal for tests.
#include "tests/support/scripted_terminal.h"

#include <algorithm>
#include <cstring>

#include "platform/terminal/escapes.h"
#include "platform/terminal/signal_state.h"

#include "dialogue/run_state.h"

const char* ScriptedTerminal::Environment(const char* name) {
    auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
}

TerminalAbilities ScriptedTerminal::Abilities() {
    TerminalAbilities abilities = TerminalBackend::Abilities();
    abilities.repliesWhileTyping = repliesWhileTyping;
    abilities.jobControl = jobControl;
    return abilities;
}

bool ScriptedTerminal::Write(const char* data, size_t length) {
    std::string written(data, length);
    output += written;
    if (responder) responder(written, *this);
    return true;
}

int ScriptedTerminal::Read(char* buffer, int capacity, int timeoutMs) {
    if (!stops.empty() && stops.back().readAgainAt == 0 && !continuePending)
        stops.back().readAgainAt = output.size();
    if (!input.empty() && input.front().stop) {
        input.pop_front();
        stops.push_back({output.size(), 0});
        // What the stop's handler writes at the prompt, then what a shell shows meanwhile.
        WriteRestoreMadeInAdvance(
            [this](const char* bytes, size_t length) { output.append(bytes, length); });
        if (lineOpen) output += "\r\n";
        output += "[1]+  Stopped                 krivka\r\n$ fg\r\nkrivka\r\n";
        continuePending = true;
        return 0;
    }
    if (input.empty()) {
        // A silent terminal lets time pass; a wait without limit would never end, so it ends
        // the input like everything else that runs out of script.
        if (endWhenEmpty || timeoutMs < 0) {
            if (endedAt == std::string::npos) endedAt = output.size();
            return -1;
        }
        clock += timeoutMs;
        return 0;
    }
    InputChunk& next = input.front();
    if (timeoutMs >= 0 && next.delayMs > timeoutMs) {
        clock += timeoutMs;
        next.delayMs -= timeoutMs;
        return 0;
    }
    clock += next.delayMs;
    next.delayMs = 0;
    if (next.resize) {
        resizes.push_back({output.size(), size, next.newSize});
        size = next.newSize;
        resizePending = true;
        input.pop_front();
        return 0;
    }
    int n = static_cast<int>(std::min<size_t>(next.bytes.size(), static_cast<size_t>(capacity)));
    std::memcpy(buffer, next.bytes.data(), static_cast<size_t>(n));
    next.bytes.erase(0, static_cast<size_t>(n));
    if (next.bytes.empty()) input.pop_front();
    return n;
}

bool ScriptedTerminal::GetTerminalSize(TerminalSize& told) {
    if (!outputTerminal) return false;
    told = size;
    return true;
}

bool ScriptedTerminal::RunCommand(const char* const argv[], std::string& commandOutput) {
    std::vector<std::string> arguments;
    for (const char* const* argument = argv; *argument != nullptr; ++argument)
        arguments.emplace_back(*argument);
    commandsRun.push_back(arguments);
    return commandRunner && commandRunner(arguments, commandOutput);
}

bool ScriptedTerminal::UseControllingTerminal(std::string& whyNot) {
    if (!controllingTerminal) {
        whyNot = "/dev/tty: No such device or address";
        return false;
    }
    inputTerminal = true;
    outputTerminal = true;
    return true;
}

bool ScriptedTerminal::TakeContinued() {
    const bool was = continuePending;
    continuePending = false;
    return was;
}

bool ScriptedTerminal::TakeResize() {
    bool was = resizePending;
    resizePending = false;
    return was;
}

namespace {

// In every test the program's end is an exception: a test that ended the program by accident
// would otherwise end its test process with code 0 and pass. Death tests that want the real exit
// set the hook to nullptr in their child.
const bool endingThrows = (SetExitHook(ThrowProgramEnded), true);

}  // namespace

ScriptedTerminalScope::ScriptedTerminalScope(ScriptedTerminal& terminal) {
    SetTerminalBackend(&terminal);
    ResetRunState();
    SetExitHook(ThrowProgramEnded);
}

ScriptedTerminalScope::~ScriptedTerminalScope() {
    ResetPlatformState();
    SetTerminalBackend(nullptr);
}
