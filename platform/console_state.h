// The text console's state: where the cursor stands on its line, and the formulas typed.
#pragma once

#include <string>
#include <vector>

struct ConsoleState {
    // The column the next character lands in, from 0: the line editor starts drawing there.
    int cursorColumn = 0;
    // What was written on the cursor's line before it (the prompt), and in which colour, for
    // showing the line again after the program was stopped and continued.
    std::string lineSoFar;
    int textColor = -1;
    // Formulas typed in this run, for Up and Down; never written anywhere.
    std::vector<std::string> history;
};

extern ConsoleState consoleState;
