// The text console's state: where the cursor stands on its line, and the formulas typed.
#pragma once

#include <string>
#include <vector>

struct ConsoleState {
    // The column the next character lands in, from 0: the line editor starts drawing there.
    int cursorColumn = 0;
    // What was written on the cursor's line before it (the prompt), for echoing the line again
    // after the program was stopped and continued.
    std::string lineSoFar;
    // Where the terminal takes escapes: everything the text screen shows since it was cleared,
    // as the bytes that drew it, the lines typed included. After a stop, whose restore erased
    // what stood below the cursor, the screen is drawn again from it, without reading anything
    // (help.txt) again.
    std::string screenSoFar;
    // Formulas typed in this run, for Up and Down; never written anywhere.
    std::vector<std::string> history;
};

extern ConsoleState consoleState;
