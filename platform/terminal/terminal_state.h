// The terminal layer's state: what the restore has to undo, and what was asked of the terminal
// once.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/passthrough.h"

struct TerminalState {
    bool raw = false;
    bool alternate = false;
    bool inEscapeString = false;
    Passthrough stringWrapping = Passthrough::None;
    std::string outsideRestore;
    std::string outsideResume;
    std::vector<std::string> endLines;  // said when the program ends (SayAtTheEnd)
    bool outputBroken = false;
    int outputIsTerminal = -1;  // -1 not yet asked
    int inputIsTerminal = -1;
    std::string outputBuffer;
    void (*endTask)() = nullptr;  // SetEndTask
};

extern TerminalState terminalState;
