// The terminal layer's state: what the restore has to undo, and what was asked of the terminal
// once.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/passthrough.h"

// A line said when the program ends (SayAtTheEnd), where its check, if any, says then that it still
// holds.
struct EndLine {
    std::string line;
    bool (*stillSo)() = nullptr;
};

struct TerminalState {
    bool raw = false;
    bool alternate = false;
    bool inEscapeString = false;
    Passthrough stringWrapping = Passthrough::None;
    std::string outsideRestore;
    std::string outsideResume;
    std::string textScreenRedraw;  // SetTextScreenRestore
    std::vector<EndLine> endLines;
    bool outputBroken = false;
    int outputIsTerminal = -1;  // -1 not yet asked
    int inputIsTerminal = -1;
    std::string outputBuffer;
    void (*endTask)() = nullptr;  // SetEndTask
};

extern TerminalState terminalState;
